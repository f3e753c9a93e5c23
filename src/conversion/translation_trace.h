// What the translation rule did to a line: the spans its replacements made, and the English words its guard rows kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/translation_rule.h"

namespace wordswap {

// The bytes [start, end) of a translated line.
struct LineSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// An occurrence of an English word that its guard row kept in English, and
// why, e.g. "Disp kept: DispG is a longer command".
struct KeptWord {
  LineSpan span;
  std::string reason;
};

// A line translated, with what the translation did to it. Spans count
// bytes of `text` from 0 and come in order, none overlapping another.
struct TracedLine {
  std::string text;  // what applyEntries makes of the line
  // Each stretch that replacements put in: a replacement that overlaps
  // what an earlier one put in (a later entry changing it again, or a word
  // formed across its edge) makes one span with it. A replacement by an
  // empty word leaves no span.
  std::vector<LineSpan> replaced;
  // Each occurrence of an English word that its row protected when its
  // entry was applied, and that no later replacement touched: it stands in
  // the result as it stood then. Occurrences inside replaced spans, where
  // a foreign word holds a longer command, are not listed.
  std::vector<KeptWord> kept;
  std::size_t replacements = 0;  // how many replacements were made in all
};

// Lines translated entry by entry, as applyEntry applies each (the same
// search for the leftmost unprotected occurrence, the same bounds), noting
// where each replacement lands. Linear in the line's length and in the
// number of replacements, as the rule is.
class LineTracer {
 public:
  // For the entries of a table (entriesThatApply), which must outlive it.
  explicit LineTracer(std::span<const Entry> entries);

  TracedLine trace(std::string_view line) const;

  // A set of byte values: an entry whose English word holds a byte that
  // the working line lacks finds nothing there, and is passed over without
  // a search.
  struct ByteValues {
    std::uint64_t bits[4] = {};
    void add(std::string_view text);
    bool holdsAll(const ByteValues& other) const;
  };

 private:
  std::span<const Entry> entries_;
  std::vector<ByteValues> wordBytes_;  // of each entry's English word
};

}  // namespace wordswap
