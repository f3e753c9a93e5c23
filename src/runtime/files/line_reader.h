// A channel's text lines read from a host file: CR, CR LF or LF ends, zero bytes dropped, Ctrl-Z the end.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/host_file.h"

namespace wordswap {

// The reader of a LineInput channel. The unread bytes are
// buffer_[begin_, end_); a line is consumed only once it is complete, so
// the buffer grows to hold a line longer than itself. Every operation
// raises RunError on failure and then consumes nothing.
class LineReader {
 public:
  // A reader with its buffer, reading no file yet: the buffer is made
  // before the file is opened.
  LineReader();

  // Reads `file` from its start.
  void readFrom(HostFile file) noexcept { file_ = std::move(file); }

  // The next line into `line` (see readLine in file_channels.h).
  void readLine(std::string& line);

  // The next lines into `lines`, as views where they can be, else one line
  // in `storage` (see readLineViews in file_channels.h).
  std::size_t readLineViews(std::span<std::string_view> lines, std::string& storage);

  // Whether no line is left; reads ahead, consumes nothing.
  bool atEnd();

 private:
  bool fillBuffer();
  bool hasBytesOrFills();
  std::size_t nextSpecialByte(std::size_t from, std::size_t to) const noexcept;
  std::size_t takePlainViews(std::string_view* lines, std::size_t most);
  bool takePlainLine(std::string& line);
  void takeLine();
  bool isExhausted();
  void readOtherLine(std::string& line);

  HostFile file_;
  ByteBuffer buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;     // a Ctrl-Z was met
  std::string pending_;    // the line being put together
  // buffer_[begin_, plainUntil_) holds no zero byte and no Ctrl-Z
  // (plainUntil_ may lie before begin_, when it says nothing).
  std::size_t plainUntil_ = 0;
};

}  // namespace wordswap
