// What a foreign word put into a line can form there: the English words, of its own entry or a later one, that it makes with the byte beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "conversion/fast/word_prefilter.h"
#include "conversion/translation_rule.h"

namespace wordswap {

// A set of byte values.
struct ByteSet {
  std::uint64_t bits[4] = {};
  void add(unsigned char byte) { bits[byte >> 6] |= std::uint64_t{1} << (byte & 63); }
  bool has(unsigned char byte) const { return (bits[byte >> 6] >> (byte & 63) & 1) != 0; }
};

// The byte right before and right after a foreign word put into a line,
// or -1 where the line ends.
struct Neighbours {
  int before;
  int after;
};

// Of one entry's foreign word F: the bytes that, right before F or right
// after it, complete an English word of the entry (unless it replaces each
// occurrence once) or of a later entry that runs across F's edge (or holds
// F whole with a byte beside it), and `always` when F is empty or holds
// such a word itself. A word across an
// edge holds the byte beside F, so one byte on each side tells.
struct EdgeBytes {
  bool always = false;
  ByteSet before;
  ByteSet after;

  // Whether a word may have formed around F with these neighbours.
  bool mayForm(Neighbours around) const {
    return always || (around.before >= 0 && before.has(static_cast<unsigned char>(around.before))) ||
           (around.after >= 0 && after.has(static_cast<unsigned char>(around.after)));
  }
};

// The edge bytes of every entry, each worked out when first asked for:
// most entries never replace anything in a program.
class ForeignWordEdges {
 public:
  ForeignWordEdges(std::span<const Entry> entries, const WordPrefilter& prefilter);
  ForeignWordEdges(const ForeignWordEdges&) = delete;
  ForeignWordEdges& operator=(const ForeignWordEdges&) = delete;

  // Valid for the object's life.
  const EdgeBytes& of(std::size_t entry) {
    if (slot_[entry] == 0) learn(entry);
    return edges_[slot_[entry] - 1];
  }

 private:
  EdgeBytes workOut(std::size_t entry) const;
  void learn(std::size_t entry);

  std::span<const Entry> entries_;
  const WordPrefilter& prefilter_;
  // Those worked out so far, never moved (their room is taken when the
  // first is asked for), and per entry 0 until then, then its place from 1.
  std::vector<EdgeBytes> edges_;
  std::vector<std::uint16_t> slot_;
  // Every byte of the English words, by value: those of byte b are
  // wordBytes_[wordByteStart_[b], wordByteStart_[b + 1]).
  struct WordByte {
    std::uint16_t entry;
    std::uint16_t at;  // its place in the word
  };
  std::vector<WordByte> wordBytes_;
  std::array<std::uint32_t, 257> wordByteStart_{};
};

}  // namespace wordswap
