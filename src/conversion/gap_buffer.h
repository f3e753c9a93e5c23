// A gap buffer holding one working line, so that a replacement near the gap costs what it changes, not the line's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap {

// The working line lies in buffer_ with a gap in it: the text before the
// gap is buffer_[0, gapStart_), the text after it buffer_[gapEnd_, size).
// Positions count characters of the working line from 0.
class GapBuffer {
 public:
  // Puts `line` in, the gap at its start.
  void load(std::string_view line);
  // The working line as a whole.
  void copyTo(std::string& line) const;

  std::size_t size() const { return gapStart_ + (buffer_.size() - gapEnd_); }
  std::size_t gapStart() const { return gapStart_; }
  char at(std::size_t position) const {
    return position < gapStart_ ? buffer_[position] : buffer_[gapEnd_ + (position - gapStart_)];
  }
  std::string_view afterGap() const { return {buffer_.data() + gapEnd_, buffer_.size() - gapEnd_}; }
  // The byte right after the gap, or -1 when the gap ends the line.
  int byteAfterGap() const { return gapEnd_ < buffer_.size() ? static_cast<unsigned char>(buffer_[gapEnd_]) : -1; }

  void moveGapTo(std::size_t position);
  // Removes `erasedLength` characters after the gap and puts `inserted`
  // before it.
  void replaceAtGap(std::size_t erasedLength, std::string_view inserted);

  // The first occurrence of `word` (not empty) that starts at `start` or
  // later, or npos.
  std::size_t findFrom(std::string_view word, std::size_t start);
  // Whether `word` occurs entirely within the characters from `from` to `to`.
  bool occursWithin(std::string_view word, std::size_t from, std::size_t to);

 private:
  void copyRange(std::size_t from, std::size_t to, std::string& out) const;

  std::vector<char> buffer_;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
  std::string scratch_;  // a range copied out of the buffer, for searches across the gap
};

}  // namespace wordswap
