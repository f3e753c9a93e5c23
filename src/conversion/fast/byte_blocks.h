// Loads and copies of a few bytes at a time, which the translator's prefilter and one-pass builder are made of.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wordswap {

// The bits of the first `count` bytes (at most eight) of a value as
// headOf reads it.
inline std::uint64_t lowBytes(std::size_t count) {
  if (count >= 8) return ~std::uint64_t{0};
  if constexpr (std::endian::native == std::endian::little) {
    return (std::uint64_t{1} << (8 * count)) - 1;
  } else {
    return count == 0 ? 0 : ~(~std::uint64_t{0} >> (8 * count));
  }
}

// The first `count` bytes (at most eight) at `bytes` as one value, the
// others zero; eight bytes must be readable there.
inline std::uint64_t headOf(const void* bytes, std::size_t count) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value & lowBytes(count);
}

// The pair of bytes at `bytes` as one 16-bit value, read with one load.
inline std::uint16_t pairAt(const void* bytes) {
  std::uint16_t pair;
  std::memcpy(&pair, bytes, sizeof pair);
  return pair;
}

// Whether the `length` bytes at `a` and `b` agree; for the short words of a
// table a plain loop beats a call of the library's comparison.
inline bool sameBytes(const unsigned char* a, const char* b, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    if (a[k] != static_cast<unsigned char>(b[k])) return false;
  }
  return true;
}

// How far copyBlocks may read and write past the bytes it copies.
inline constexpr std::size_t kCopyOverrun = 16;

// Copies `size` bytes sixteen at a time: both sides must have kCopyOverrun
// bytes to spare after them, which the copy may overwrite with whatever it
// finds.
inline void copyBlocks(char* to, const char* from, std::size_t size) {
  std::memcpy(to, from, 16);  // the first block whatever the size: most pieces need no more
  for (std::size_t k = 16; k < size; k += 16) std::memcpy(to + k, from + k, 16);
}

// Copies `size` bytes: sixteen at a time when `inBlocks` allows it (both
// sides have kCopyOverrun bytes to spare), else exactly.
inline void copyPiece(char* to, const char* from, std::size_t size, bool inBlocks) {
  if (inBlocks) {
    copyBlocks(to, from, size);
  } else if (size != 0) {
    std::memcpy(to, from, size);
  }
}

}  // namespace wordswap
