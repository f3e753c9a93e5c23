// The prefilter: where a table's English words occur in a line, found without trying every word at every position.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/fast/byte_blocks.h"
#include "conversion/translation_rule.h"

namespace wordswap {

// An English word found in a line: the index of its entry and where it
// starts there.
struct FoundWord {
  std::uint16_t entry;
  std::uint16_t start;
};

// The most words a line is looked through for at once by findWords.
inline constexpr std::size_t kMostFoundWords = 16;

// Each English word of two bytes or more is filed under one pair of
// adjacent bytes of it, the pair that fewest of the table's words hold. A
// look through a text reads the pair at every position, sixty-four
// positions at a time without a branch, from a table of one flag for each
// of the 65,536 pairs. Only at a candidate position, where the pair has
// words filed under it, is each of those words checked: the sixteen bytes
// around the pair are read as two 8-byte values and compared with the
// word's under a mask of the bytes the word fills. A word of one byte is
// found by its byte.
class WordPrefilter {
 public:
  explicit WordPrefilter(std::span<const Entry> entries);

  // Whether some English word is a single byte.
  bool hasByteWords() const { return byteWords_; }
  // Whether every English word is shorter than 256 bytes.
  bool wordsFitMatches() const { return wordsFitMatches_; }

  // Calls onWord(entry, start) for every occurrence of an English word in
  // `text`, in no particular order, until it gives false; false then.
  template <class OnWord>
  bool forEachWord(std::string_view text, OnWord&& onWord) const;

  // The words of `line` into `found`; false when they are more than
  // kMostFoundWords.
  bool findWords(std::string_view line, FoundWord* found, std::size_t& count) const;

  // Whether `text` holds the English word of an entry from `firstEntry` on.
  bool holdsWordFrom(std::string_view text, std::size_t firstEntry) const;

  // A word filed under a pair: its entry, the pair's offset in the word,
  // the word itself (in words_), and the value and mask of the bytes it
  // fills among the eight before the pair and the eight from it on.
  struct FiledWord {
    std::uint16_t entry;
    std::uint16_t pairOffset;
    std::uint16_t word;
    std::uint16_t length;
    std::uint64_t before;
    std::uint64_t beforeMask;
    std::uint64_t from;
    std::uint64_t fromMask;
    bool inValues;  // the word lies within those sixteen bytes
  };

  // Calls onCheck(word, pairAt, there) for each word of two bytes or more
  // checked at a candidate position of `text`, `pairAt` where its pair
  // lies and `there` whether it occurs there, until onCheck gives false;
  // false then.
  template <class OnCheck>
  bool checkCandidates(std::string_view text, OnCheck&& onCheck) const;

 private:
  // The slot of a pair from this one on is found in overflowPairs_.
  static constexpr std::size_t kOverflowSlot = 255;

  std::uint64_t candidatesFrom(const unsigned char* bytes, std::size_t base, std::size_t positions) const;
  static bool readAround(const unsigned char* bytes, std::size_t size, std::size_t at, std::uint64_t& before,
                         std::uint64_t& from);
  template <class OnCheck>
  bool checkPosition(const unsigned char* bytes, std::size_t size, std::size_t at, OnCheck& onCheck) const;
  void fileWords(std::span<const Entry> entries);
  void fillSlots(std::span<const Entry> entries, const std::vector<std::uint16_t>& pairOffsets,
                 std::vector<std::size_t>& groups);
  std::size_t slotOf(std::uint16_t pair) const {
    const std::size_t slot = pairCells_[2 * std::size_t{pair} + 1];
    return slot == kOverflowSlot ? overflowSlotOf(pair) : slot;
  }
  std::size_t overflowSlotOf(std::uint16_t pair) const;

  // Two bytes for each pair (pairAt): the first 1 when words are filed
  // under it, else 0; the second its slot, from 1, for the first 254
  // pairs filed in the order of their values, or kOverflowSlot for the
  // later ones (overflowPairs_, in the same order). Taken zeroed from
  // the system (calloc), so that only the pages the table's pairs and the
  // lines' pairs touch are ever given to the process.
  struct FreeCells {
    void operator()(std::uint8_t* cells) const { std::free(cells); }
  };
  static constexpr std::size_t kPairCellsSize = 2 * 65536;
  std::unique_ptr<std::uint8_t[], FreeCells> pairCells_;
  std::vector<std::uint16_t> overflowPairs_;
  std::vector<std::uint32_t> slotWords_;  // per slot: its filed words, first | end << 16
  // The filed words of byte b are filedWords_[byteStart_[b], byteStart_[b + 1]);
  // those of the pairs follow.
  std::vector<std::uint16_t> byteStart_;
  std::vector<FiledWord> filedWords_;
  std::string words_;  // the English words, one after another
  bool byteWords_ = false;
  bool wordsFitMatches_ = true;
};

// The candidate positions among the sixty-four from `base` (fewer when
// `positions` ends sooner), as bits: bit j is set when the pair at
// base + j has words filed under it.
inline std::uint64_t WordPrefilter::candidatesFrom(const unsigned char* bytes, std::size_t base,
                                                   std::size_t positions) const {
  const std::uint8_t* const cells = pairCells_.get();
  const auto flagsAt = [cells]<std::size_t... J>(const unsigned char* from, std::index_sequence<J...>) {
    return ((std::uint64_t{cells[2 * std::size_t{pairAt(from + J)}]} << J) | ...);
  };
  if (base + 64 <= positions) return flagsAt(bytes + base, std::make_index_sequence<64>{});
  std::uint64_t flags = 0;
  for (std::size_t j = 0; base + j < positions; ++j) {
    flags |= std::uint64_t{cells[2 * std::size_t{pairAt(bytes + base + j)}]} << j;
  }
  return flags;
}

// The sixteen bytes around the pair at `at`, eight before it; near the
// ends of the text those that are not there read as zero and belong to no
// word found. True when they all lie in the text: then a word that lies
// within them lies within the text.
inline bool WordPrefilter::readAround(const unsigned char* bytes, std::size_t size, std::size_t at,
                                      std::uint64_t& before, std::uint64_t& from) {
  if (at >= 8 && at + 8 <= size) {
    before = headOf(bytes + at - 8, 8);
    from = headOf(bytes + at, 8);
    return true;
  }
  unsigned char around[16] = {};
  for (std::size_t k = 0; k < 16; ++k) {
    if (at + k >= 8 && at + k - 8 < size) around[k] = bytes[at + k - 8];
  }
  before = headOf(around, 8);
  from = headOf(around + 8, 8);
  return false;
}

// Checks the words filed under the pair at `at`; false when onCheck says
// to stop.
template <class OnCheck>
bool WordPrefilter::checkPosition(const unsigned char* bytes, std::size_t size, std::size_t at,
                                  OnCheck& onCheck) const {
  std::uint64_t before;
  std::uint64_t from;
  const bool inside = readAround(bytes, size, at, before, from);
  const std::uint32_t range = slotWords_[slotOf(pairAt(bytes + at))];
  // Every pair flagged has a word filed under it, most pairs one.
  const FiledWord* const end = filedWords_.data() + (range >> 16);
  const FiledWord* next = filedWords_.data() + (range & 0xFFFF);
  do {
    const FiledWord& word = *next;
    if (!(inside && word.inValues) && (word.pairOffset > at || at - word.pairOffset + word.length > size)) {
      continue;
    }
    bool there = (((before & word.beforeMask) ^ word.before) | ((from & word.fromMask) ^ word.from)) == 0;
    if (!word.inValues) {
      there = there && sameBytes(bytes + at - word.pairOffset, words_.data() + word.word, word.length);
    }
    if (!onCheck(word, at, there)) return false;
  } while (++next != end);
  return true;
}

template <class OnCheck>
bool WordPrefilter::checkCandidates(std::string_view text, OnCheck&& onCheck) const {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < 2 || filedWords_.empty()) return true;
  const std::size_t positions = size - 1;
  for (std::size_t base = 0; base < positions; base += 64) {
    for (std::uint64_t candidates = candidatesFrom(bytes, base, positions); candidates != 0;
         candidates &= candidates - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(candidates));
      if (!checkPosition(bytes, size, at, onCheck)) return false;
    }
  }
  return true;
}

template <class OnWord>
bool WordPrefilter::forEachWord(std::string_view text, OnWord&& onWord) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (byteWords_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (std::size_t k = byteStart_[bytes[i]]; k < byteStart_[bytes[i] + 1]; ++k) {
        if (!onWord(std::size_t{filedWords_[k].entry}, i)) return false;
      }
    }
  }
  return checkCandidates(text, [&](const FiledWord& word, std::size_t at, bool there) {
    return !there || onWord(std::size_t{word.entry}, at - word.pairOffset);
  });
}

}  // namespace wordswap
