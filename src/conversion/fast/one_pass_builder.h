// The one-pass builder: a line whose replacements can neither form a word nor change what a guard row looks at is built in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/fast/byte_blocks.h"
#include "conversion/fast/foreign_word_edges.h"
#include "conversion/fast/word_prefilter.h"
#include "conversion/translation_rule.h"
#include "tables/command_table.h"

namespace wordswap {

// Given every occurrence of every English word in the line, the builder
// runs the rule on them instead of on the text: entry after entry in table
// order, each occurrence from the left is replaced, found gone (an earlier
// replacement covered part of it) or kept by its guard row. That gives the
// rule's result as long as no replacement forms a word of its own entry
// or a later one (the foreign word's edge bytes tell) and the bytes a
// guard row looks at are still the given line's; for any other line it
// builds nothing. The replaced pieces and the text between them are then
// copied once, sixteen bytes at a time where the caller allows it.
//
// With every line that holds a word left to the candidate rewriter
// instead, a run of typical lines takes 3.5 times the instructions, one
// of lines of two to four words 3.9 times, and a whole 20 KB run 2.2
// times (callgrind, 2026-12-26).
class OnePassBuilder {
 public:
  // The longest line it takes.
  static constexpr std::size_t kMostLine = 4096;
  // The most a line it builds grows: every word found replaced by a
  // foreign word of the longest length.
  static constexpr std::size_t kMostGrowth = kMostFoundWords * kMaxWordLength;

  OnePassBuilder(std::span<const Entry> entries, ForeignWordEdges& edges);

  enum class Outcome { Unchanged, Built, NotBuilt };
  struct Result {
    Outcome outcome;
    std::size_t size = 0;  // of the line built
  };

  // Builds `line` (at most kMostLine bytes), whose English words are the
  // `count` words of `words` (in any order; they are reordered), at `out`,
  // which has room for line.size() + kMostGrowth + kCopyOverrun bytes. With
  // `readPast`, kCopyOverrun bytes past the end of the line may be read.
  Result build(std::string_view line, FoundWord* words, std::size_t count, char* out, bool readPast) {
    return count == 1 ? buildOne(line, words[0], out, readPast) : buildMany(line, words, count, out, readPast);
  }

 private:
  // What the builder reads of an entry, in one place: where its foreign
  // word lies in foreignWords_, the sizes of its words, and how far its
  // guard row looks before and after an occurrence.
  struct PackedEntry {
    std::uint32_t foreignAt = 0;
    std::uint16_t foreignSize = 0;
    std::uint16_t englishSize = 0;
    std::uint8_t looksBefore = 0;
    std::uint8_t looksAfter = 0;
    const GuardRow* guard = nullptr;
  };
  // An occurrence replaced: where it lies in the given line, and its entry.
  struct Replaced {
    std::size_t start;
    std::size_t end;
    std::size_t entry;
  };

  // What the rule does with one occurrence: replace it, find it gone (an
  // earlier replacement covered part of it), keep it by its guard row, or
  // do what one pass cannot follow.
  enum class Verdict { Replaced, Gone, Kept, NotBuilt };

  Result buildOne(std::string_view line, FoundWord word, char* out, bool readPast);
  Verdict verdictOn(std::string_view line, const Replaced& occurrence, const Replaced* previous, const Replaced* next);
  Result buildMany(std::string_view line, FoundWord* words, std::size_t count, char* out, bool readPast);
  bool rowKeeps(const PackedEntry& packed, std::string_view line, std::size_t start) const;
  static Neighbours neighboursInLine(std::string_view line, std::size_t start, std::size_t end) {
    return {start > 0 ? static_cast<unsigned char>(line[start - 1]) : -1,
            end < line.size() ? static_cast<unsigned char>(line[end]) : -1};
  }
  Neighbours neighboursOf(std::string_view line, const Replaced& occurrence, const Replaced* previous,
                          const Replaced* next) const;
  std::size_t assemble(std::string_view line, const Replaced* replaced, std::size_t count, char* out,
                       bool readPast) const;

  std::vector<PackedEntry> packed_;
  ForeignWordEdges& edges_;
  // The foreign words one after another, with kCopyOverrun bytes to spare
  // after the last, so that each can be copied sixteen bytes at a time.
  std::string foreignWords_;
};

// Whether the entry's guard row keeps its occurrence at `start` of the
// given line.
inline bool OnePassBuilder::rowKeeps(const PackedEntry& packed, std::string_view line, std::size_t start) const {
  if (packed.guard == nullptr) return false;
  const std::size_t end = start + packed.englishSize;
  const std::size_t from = start - std::min<std::size_t>(start, packed.looksBefore);
  const std::size_t to = std::min<std::size_t>(line.size(), end + packed.looksAfter);
  return rowProtects(*packed.guard, {line.data() + from, start - from}, {line.data() + end, to - end});
}

// The commonest line, with one word: its three pieces copied straight,
// `readPast` asked once (through copyPiece, typical lines take 0.5% more
// instructions). Through buildMany instead, typical lines take 14% more
// instructions and a whole 20 KB run 7% more (callgrind, 2026-12-26).
[[gnu::always_inline]] inline OnePassBuilder::Result OnePassBuilder::buildOne(std::string_view line, FoundWord word,
                                                                              char* out, bool readPast) {
  const PackedEntry& packed = packed_[word.entry];
  const std::size_t start = word.start;
  const std::size_t end = start + packed.englishSize;
  if (rowKeeps(packed, line, start)) return {Outcome::Unchanged};
  if (edges_.of(word.entry).mayForm(neighboursInLine(line, start, end))) return {Outcome::NotBuilt};
  const char* const foreign = foreignWords_.data() + packed.foreignAt;
  if (readPast) {
    copyBlocks(out, line.data(), start);
    copyBlocks(out + start, foreign, packed.foreignSize);
    copyBlocks(out + start + packed.foreignSize, line.data() + end, line.size() - end);
  } else {
    if (start != 0) std::memcpy(out, line.data(), start);
    copyBlocks(out + start, foreign, packed.foreignSize);
    if (end != line.size()) std::memcpy(out + start + packed.foreignSize, line.data() + end, line.size() - end);
  }
  return {Outcome::Built, line.size() - packed.englishSize + packed.foreignSize};
}

}  // namespace wordswap
