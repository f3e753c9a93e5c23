// The translators' block: its growth, out of the writers' way.
#include "conversion/translated_block.h"

#include <algorithm>
#include <cstring>

namespace wordswap {

// At least twice as large, so that a block of many lines is copied only a
// few times.
void TranslatedBlock::grow(std::size_t size) {
  const std::size_t capacity = std::max({2 * capacity_, size_ + size, kFirstCapacity});
  std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(larger.get(), bytes_.get(), size_);
  bytes_ = std::move(larger);
  capacity_ = capacity;
}

}  // namespace wordswap
