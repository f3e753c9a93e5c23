// A file's buffer of bytes, taken without filling it first: every byte of it is written before it is read.
#pragma once

#include <cstddef>
#include <memory>

namespace wordswap {

// The buffers of an input file and of a line writer are 64 KiB each while
// a real program is a few dozen: filling them with zeros first would give
// the process every page of them, most of which a run never writes. The
// bytes past what the file's reader or writer has put there hold whatever
// they held, and nothing reads them.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t size) : bytes_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

  char* data() noexcept { return bytes_.get(); }
  const char* data() const noexcept { return bytes_.get(); }
  std::size_t size() const noexcept { return size_; }
  char& operator[](std::size_t at) noexcept { return bytes_[at]; }
  char operator[](std::size_t at) const noexcept { return bytes_[at]; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

}  // namespace wordswap
