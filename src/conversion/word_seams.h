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

// The seams of one entry's foreign word.
struct alignas(64) Seams {
  SeamBytes any;  // later and own together, for the one-pass builder; first, in one line of the cache
  SeamBytes later;
  SeamBytes own;
  SeamBytes guard;
};

// The seams of every entry, each worked out when it is first asked for:
// most entries never replace anything in a program.
class SeamTable {
 public:
  SeamTable(const std::vector<Entry>& entries, const WordIndex& index);
  SeamTable(const SeamTable&) = delete;
  SeamTable& operator=(const SeamTable&) = delete;

  // Stays valid for the table's life.
  const Seams& of(std::size_t entry) {
    if (slot_[entry] == 0) learn(entry);
    return seams_[slot_[entry] - 1];
  }

 private:
  void learn(std::size_t entry);

  const std::vector<Entry>& entries_;
  const WordIndex& index_;
  std::vector<Seams> seams_;         // those learnt so far; never moved
  std::vector<std::uint16_t> slot_;  // per entry: 0 until learnt, then its place in seams_ from 1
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
