// A channel's bytes read from a host file a block at a time, as they are: how they make lines is the reader's caller's.
#pragma once

#include <string_view>
#include <utility>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/host_file.h"

namespace wordswap {

// The reader of a LineInput channel.
class ByteReader {
 public:
  // A reader with its buffer, reading no file yet: the buffer is made
  // before the file is opened.
  ByteReader() : buffer_(kBlockSize) {}

  // Reads `file` from its start.
  void readFrom(HostFile file) noexcept { file_ = std::move(file); }

  // The next bytes of the file, as many as one read gives (at most a
  // block), in the reader's buffer, valid until the next call; empty at
  // the end of the file. Raises RunError on failure.
  std::string_view readBlock();

 private:
  HostFile file_;
  ByteBuffer buffer_;
};

}  // namespace wordswap
