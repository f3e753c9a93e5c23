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

  // Where the first occurrence of `word` (not empty) lies that starts
  // `from` bytes or more after the gap, counted from the gap; npos when
  // there is none.
  std::size_t findAfterGap(std::string_view word, std::size_t from) const;

 private:
  std::vector<char> buffer_;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
};

}  // namespace wordswap
