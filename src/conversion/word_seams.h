// Seams: how an entry's foreign word, put into a line, can form an English word with the bytes around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/table_entries.h"
#include "conversion/word_index.h"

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

// Of one kind of word (the later entries' words, the entry's own, the
// guard word without a window): the bytes that, right before or right
// after the foreign word, can complete such a word, and `always` when the
// foreign word is empty or holds such a word itself.
struct SeamBytes {
  bool always = false;
  ByteSet before;
  ByteSet after;

  // Whether such a word may have formed around the foreign word.
  bool mayForm(Neighbours around) const {
    return always || (around.before >= 0 && before.has(static_cast<unsigned char>(around.before))) ||
           (around.after >= 0 && after.has(static_cast<unsigned char>(around.after)));
  }
};

// The seams of one entry's foreign word, as the literal rewriter and the
// guard rows ask for them.
struct Seams {
  SeamBytes later;
  SeamBytes own;
  SeamBytes guard;
};

// The seams of every entry, each worked out when it is first asked for:
// most entries never replace anything in a program. The one-pass builder,
// which takes most lines, asks only for the later and own seams together,
// which are kept apart, a quarter of the size: the first lines of a
// program touch that much less memory.
class SeamTable {
 public:
  SeamTable(const std::vector<TranslatorEntry>& entries, const WordIndex& index);
  SeamTable(const SeamTable&) = delete;
  SeamTable& operator=(const SeamTable&) = delete;

  // Both stay valid for the table's life.
  const Seams& of(std::size_t entry) {
    if (slot_[entry] == 0) learn(entry);
    return seams_[slot_[entry] - 1];
  }
  // The later and own seams together.
  const SeamBytes& anyOf(std::size_t entry) {
    if (anySlot_[entry] == 0) learnAny(entry);
    return any_[anySlot_[entry] - 1];
  }

 private:
  Seams workOut(std::size_t entry) const;
  void learn(std::size_t entry);
  void learnAny(std::size_t entry);

  const std::vector<TranslatorEntry>& entries_;
  const WordIndex& index_;
  // Those learnt so far, never moved (taken at their full size when the
  // first is learnt), and per entry 0 until learnt, then its place there
  // from 1.
  std::vector<Seams> seams_;
  std::vector<std::uint16_t> slot_;
  std::vector<SeamBytes> any_;
  std::vector<std::uint16_t> anySlot_;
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
