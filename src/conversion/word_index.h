// The word index: the prefilter that finds where a table's English words occur in a line or in a whole buffer of lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/byte_blocks.h"
#include "conversion/table_entries.h"

namespace wordswap {

// An entry whose English word a line holds, and where it starts there.
struct WordAt {
  std::uint16_t entry;
  std::uint16_t start;
};

// The most words a short line is looked through for at once.
inline constexpr std::size_t kMostWordsAt = 16;

// Each English word of two bytes or more is filed under one of its pairs
// of adjacent bytes, its key pair (the pair fewest words share), and a
// word of one byte under that byte. A look through a text takes the pairs
// of sixty-four positions at a time from a table of every pair, one bit
// each without a branch; only where a pair is a key are the words filed
// under it compared, against the sixteen bytes around the pair.
class WordIndex {
 public:
  explicit WordIndex(const std::vector<TranslatorEntry>& entries);

  bool empty() const { return probes_.empty(); }
  // Whether some English word is a single byte.
  bool hasByteWords() const { return byteWords_; }
  // Whether every English word is short enough for a BufferMatches entry.
  bool wordsFitMatches() const { return wordsFitMatches_; }

  // Calls onWord(entry, start) for every occurrence of an English word in
  // `text`.
  template <class OnWord>
  void forEachWord(std::string_view text, OnWord&& onWord) const;

  // The words of a line (kShortText bytes at most), in the order of their
  // key pairs, into `found`; false when they are more than kMostWordsAt.
  bool findWords(std::string_view line, WordAt* found, std::size_t& count) const;

  // Whether `text` holds the English word of an entry after `entry`.
  bool holdsWordAfter(std::string_view text, std::size_t entry) const;

  // Where an English word may be found: the entry, and the offset within
  // the word of its key pair, and the word as seen from the pair: the
  // bytes of the eight before it and of the eight from it on that the word
  // fills, as read by one load each, and the bits they fill.
  struct Probe {
    std::uint16_t entry;
    std::uint16_t keyOffset;
    std::uint16_t word;    // where the English word starts in words_
    std::uint16_t length;  // and its length
    std::uint64_t before;
    std::uint64_t beforeMask;
    std::uint64_t from;
    std::uint64_t fromMask;
    bool inWindows;  // the word lies within those sixteen bytes
  };

  // Calls onProbe(probe, at, there) for each word of two bytes or more
  // checked in `text`, `at` where its key pair lies and `there` whether it
  // occurs there, in the order of their key pairs; stops when onProbe
  // gives false.
  template <class OnProbe>
  void checkWords(std::string_view text, OnProbe&& onProbe) const;

 private:
  // A key's rank in keyCells_ from this one on: the rank is found among
  // the keys from this rank on, in lateKeys_.
  static constexpr std::size_t kLateRank = 255;

  std::uint64_t keysFrom(const unsigned char* bytes, std::size_t base, std::size_t positions) const;
  static bool readAround(const unsigned char* bytes, std::size_t size, std::size_t at, std::uint64_t& before,
                         std::uint64_t& from);
  template <class OnProbe>
  bool checkPair(const unsigned char* bytes, std::size_t size, std::size_t at, OnProbe& onProbe) const;
  void fileWords(const std::vector<TranslatorEntry>& entries);
  void rankKeys(const std::vector<TranslatorEntry>& entries, const std::vector<std::uint16_t>& keyOffsets,
                std::vector<std::size_t>& slices);
  std::size_t rankOf(std::uint16_t pair) const {
    const std::size_t rank = keyCells_[2 * std::size_t{pair} + 1];
    return rank == kLateRank ? lateRankOf(pair) : rank;
  }
  std::size_t lateRankOf(std::uint16_t pair) const;

  // Two bytes for each pair (pairKey): 1 when it is a key, else 0, and
  // beside it the key's rank from 1, or kLateRank for the ranks from there
  // on (a table of more keys than that: those keys, in the order of their
  // values, are lateKeys_).
  // Taken zeroed from the system (calloc), so that only the pages the
  // table's pairs and the lines' pairs touch are ever given to it.
  struct FreeCells {
    void operator()(std::uint8_t* cells) const { std::free(cells); }
  };
  static constexpr std::size_t kKeyCellsSize = 2 * 65536;
  std::unique_ptr<std::uint8_t[], FreeCells> keyCells_;
  std::vector<std::uint16_t> lateKeys_;
  std::vector<std::uint32_t> keyProbes_;  // per rank: its probes, first | end << 16
  // The probes of byte b are probes_[byteStart_[b], byteStart_[b + 1]),
  // those of the key pairs follow.
  std::vector<std::uint16_t> byteStart_;
  std::vector<Probe> probes_;
  std::string words_;  // the English words of the probes, one after another
  bool byteWords_ = false;
  bool wordsFitMatches_ = true;
};

// Every occurrence of an English word in one buffer of lines, found in one
// pass before its lines come and then handed out line by line. It relies
// only on the spans of the lines it is given, so that a word that runs
// from one line into the next belongs to neither, whatever ends the lines.
class BufferMatches {
 public:
  // Where the lines taken so far have left off: the words of a line that
  // starts at `lineEnd` or later lie from matches_[next] on.
  struct Cursor {
    std::size_t next = 0;
    std::size_t lineEnd = 0;
  };

  // Looks through `text` at once; keeps nothing when it is too big or
  // holds far more words than lines of program text do.
  void match(const WordIndex& index, std::string_view text);
  bool matched() const { return matched_; }
  std::string_view text() const { return text_; }

  // The words of the line from `lineStart` to `lineEnd` in the text, which
  // starts at or after `next.lineEnd`; `next` moves past them. False when
  // they are more than kMostWordsAt.
  bool lineWords(std::size_t lineStart, std::size_t lineEnd, std::size_t& next, WordAt* found,
                 std::size_t& count) const;

  // The same for a line anywhere in the text, in any order.
  enum class Lookup { NotInText, TooMany, Found };
  Lookup wordsOf(std::string_view line, Cursor& cursor, WordAt* found, std::size_t& count) const;

 private:
  // Where a word's key pair lies in the text, and the word: its entry,
  // how far before the pair it starts, and its length.
  struct Match {
    std::uint32_t keyAt;
    std::uint16_t entry;
    std::uint8_t keyOffset;
    std::uint8_t length;
  };
  std::string_view text_;
  // matches_[0, count_), then two stops; kept from buffer to buffer, and
  // never cleared, so that a small buffer touches only the room it needs.
  std::unique_ptr<Match[]> matches_;
  std::size_t count_ = 0;
  bool matched_ = false;
};

// The key bits of the pairs that start at `bytes + base` and the 63 after
// it, up to `positions`.
inline std::uint64_t WordIndex::keysFrom(const unsigned char* bytes, std::size_t base, std::size_t positions) const {
  const std::uint8_t* const cells = keyCells_.get();
  const auto keysAt = [cells]<std::size_t... J>(const unsigned char* from, std::index_sequence<J...>) {
    return ((std::uint64_t{cells[2 * std::size_t{pairKey(from + J)}]} << J) | ...);
  };
  if (base + 64 <= positions) return keysAt(bytes + base, std::make_index_sequence<64>{});
  std::uint64_t keys = 0;
  for (std::size_t j = 0; base + j < positions; ++j) {
    keys |= std::uint64_t{cells[2 * std::size_t{pairKey(bytes + base + j)}]} << j;
  }
  return keys;
}

// The sixteen bytes around the pair at `at`, eight before it; near the
// ends of the text those that are not there read as zero and belong to no
// word found. True when they all lie in the text: then a word that lies
// within them lies within the text.
inline bool WordIndex::readAround(const unsigned char* bytes, std::size_t size, std::size_t at, std::uint64_t& before,
                                  std::uint64_t& from) {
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

// Checks the words filed under the key pair at `at`; false when onProbe
// says to stop.
template <class OnProbe>
bool WordIndex::checkPair(const unsigned char* bytes, std::size_t size, std::size_t at, OnProbe& onProbe) const {
  std::uint64_t before;
  std::uint64_t from;
  const bool inside = readAround(bytes, size, at, before, from);
  const std::uint32_t range = keyProbes_[rankOf(pairKey(bytes + at))];
  // Every key has a word filed under it, most keys one.
  const Probe* const end = probes_.data() + (range >> 16);
  const Probe* next = probes_.data() + (range & 0xFFFF);
  do {
    const Probe& probe = *next;
    if (!(inside && probe.inWindows) && (probe.keyOffset > at || at - probe.keyOffset + probe.length > size)) {
      continue;
    }
    bool there = (((before & probe.beforeMask) ^ probe.before) | ((from & probe.fromMask) ^ probe.from)) == 0;
    if (!probe.inWindows) {
      there = there && sameBytes(bytes + at - probe.keyOffset, words_.data() + probe.word, probe.length);
    }
    if (!onProbe(probe, at, there)) return false;
  } while (++next != end);
  return true;
}

template <class OnProbe>
void WordIndex::checkWords(std::string_view text, OnProbe&& onProbe) const {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < 2) return;
  const std::size_t positions = size - 1;
  for (std::size_t base = 0; base < positions; base += 64) {
    for (std::uint64_t keys = keysFrom(bytes, base, positions); keys != 0; keys &= keys - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(keys));
      if (!checkPair(bytes, size, at, onProbe)) return;
    }
  }
}

template <class OnWord>
void WordIndex::forEachWord(std::string_view text, OnWord&& onWord) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (byteWords_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (std::size_t k = byteStart_[bytes[i]]; k < byteStart_[bytes[i] + 1]; ++k) onWord(probes_[k].entry, i);
    }
  }
  checkWords(text, [&](const Probe& probe, std::size_t at, bool there) {
    if (there) onWord(probe.entry, at - probe.keyOffset);
    return true;
  });
}

}  // namespace wordswap
