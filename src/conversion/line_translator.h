// The line translator: every entry's English word replaced by its foreign word, under the twelve guard rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// The line with the table applied, entry after entry in table order.
//
// Builds a LineTranslator for the one call; a caller that translates many
// lines with the same table should keep a LineTranslator instead.
std::string translateLine(std::string_view line, const CommandTable& table);

// True when a guard rule forbids replacing `english` in the working line.
// Each rule inspects the first occurrence of its guard word in the line.
bool guardSuppresses(std::string_view workingLine, std::string_view english);

// A translator prepared once for one table and reused for every line.
//
// Use: after the table is loaded, construct one LineTranslator from it (the
// entries are copied, so later changes to the table do not affect it), then
// call translate(line) for every body line; the line is rewritten in place
// and gives the same result as translateLine(line, table). The translator
// keeps its working buffers between calls, so once they have grown to the
// longest line seen, a call allocates nothing (the line itself reallocates
// only when its translation outgrows its capacity). std::bad_alloc from a
// buffer that cannot grow is passed on to the caller unchanged.
//
// What the result is:
// - Entries run in table order; an entry whose two words are equal, or whose
//   English word is empty, changes nothing.
// - Every occurrence is replaced, the leftmost first, and after a replacement
//   the search goes on in the rebuilt line, so an occurrence that the foreign
//   word forms with its neighbours is replaced as well.
// - An entry whose foreign word contains its English word replaces each
//   occurrence once: its search goes on after the foreign word just put in.
//   The same holds, from then on, for an entry whose replacements keep
//   forming new occurrences far beyond the length of the line (only a
//   contrived table does that), so that every call ends.
// - A replacement by "Texto" ends the call at once.
// Work grows linearly with the line for every real table.
class LineTranslator {
 public:
  explicit LineTranslator(const CommandTable& table);

  void translate(std::string& line);

 private:
  // One entry that can change a line: the two words differ and the English
  // word is not empty.
  struct Entry {
    std::string english;
    std::string foreign;
    bool endsCall = false;        // the foreign word is "Texto"
    bool searchesOnward = false;  // the foreign word contains the English word
    int guardRule = -1;           // the guard row that can stop this entry, or -1
    bool guardOnOwnWord = false;  // that row inspects the occurrence being replaced
    std::vector<std::uint16_t> foreignPairs;
    std::uint64_t foreignBytes[4] = {};
  };

  void translateEntry(const Entry& entry, bool& callEnded);
  bool mayOccur(std::size_t index) const;
  void resetPresence();
  void notePair(unsigned char left, unsigned char right);
  void noteInserted(const Entry& entry, std::size_t position, bool firstReplacement);

  // The gap buffer, in positions of the working line counted from 0.
  std::size_t size() const;
  char at(std::size_t position) const;
  std::string_view afterGap() const;
  void moveGapTo(std::size_t position);
  void replaceAtGap(std::size_t erasedLength, std::string_view inserted);
  void copyRange(std::size_t from, std::size_t to, std::string& out) const;
  std::size_t findFrom(std::string_view word, std::size_t start);
  bool occursWithin(std::string_view word, std::size_t from, std::size_t to);

  std::vector<Entry> entries_;
  // For each entry, side by side: three pairs of adjacent bytes of its
  // English word (the first, a middle and the last), or its only byte.
  struct Key {
    std::uint16_t pairs[3];
    bool singleByte;
  };
  std::vector<Key> keys_;

  // The working line as a gap buffer: the text before the gap is
  // buffer_[0, gapStart_), the text after it is buffer_[gapEnd_, size).
  std::vector<char> buffer_;
  std::size_t gapStart_ = 0;
  std::size_t gapEnd_ = 0;
  std::string probe_;  // scratch for searches across the gap

  // Every byte and every pair of adjacent bytes that the working line holds
  // or has held during this call: an entry whose English word has a byte or
  // a pair missing here cannot occur.
  std::uint64_t bytes_[4] = {};
  std::vector<std::uint64_t> pairs_;
  std::vector<std::uint16_t> pairsSet_;
};

}  // namespace wordswap
