// The block a translator puts translated lines into, one after another, and what it hands back of them.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

namespace wordswap {

// The lines a translator put into its block: how many of the lines it was
// given, from the first, and their text, valid until its next call.
struct TranslatedLines {
  std::size_t lines = 0;
  std::string_view text;
};

// A buffer of bytes written at its end: a writer asks for space, writes
// into it and advances the size by what it wrote. It grows as needed and
// keeps its capacity when cleared, so that a translator keeps one from
// call to call; std::bad_alloc from one that cannot grow is passed on.
class TranslatedBlock {
 public:
  // A translator ends a block with the first line that reaches this size:
  // more than the lines of a 64 KiB read buffer make, unless their words
  // grow far more than real words do, so that such a buffer is looked
  // through once.
  static constexpr std::size_t kTarget = std::size_t{256} * 1024;
  // The capacity when the block is first made.
  static constexpr std::size_t kFirstCapacity = std::size_t{96} * 1024;

  TranslatedBlock() = default;
  // A block moved from is left empty, as a new one.
  TranslatedBlock(TranslatedBlock&& other) noexcept
      : bytes_(std::move(other.bytes_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TranslatedBlock& operator=(TranslatedBlock&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  // The end of the text, with room for `size` bytes after it, valid until
  // the next call. Inline, as it is called for every piece of every line;
  // the growth is not.
  char* spaceAtEnd(std::size_t size) {
    if (capacity_ - size_ < size) [[unlikely]] grow(size);
    return bytes_.get() + size_;
  }
  // Adds to the text the `count` bytes written after its end.
  void advance(std::size_t count) { size_ += count; }

  // Empties the text; the capacity stays.
  void clear() { size_ = 0; }
  // Whether the text has reached kTarget.
  bool full() const { return size_ >= kTarget; }
  std::string_view text() const { return {bytes_.get(), size_}; }

 private:
  void grow(std::size_t size);

  std::unique_ptr<char[]> bytes_;  // the text is bytes_[0, size_) of capacity_
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace wordswap
