// The literal rewriter: each entry in table order replaces every occurrence of its English word, under the guard rules, until "Texto" ends the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/gap_buffer.h"
#include "conversion/table_entries.h"
#include "conversion/word_index.h"
#include "conversion/word_seams.h"

namespace wordswap {

// The entries whose English words occur in a line, in table order, each
// with where its word was found first and whether it was found again.
// Each entry is added once, so the list has room for all.
class Candidates {
 public:
  explicit Candidates(std::size_t entries);

  // Starts the list of a new line with the words found in it.
  void find(const WordIndex& index, std::string_view line);
  // Adds the entries from `firstEntry` on whose words occur in `text`.
  void addFrom(const WordIndex& index, std::string_view text, std::size_t firstEntry);

  std::size_t count() const { return count_; }
  std::size_t entryAt(std::size_t k) const { return entries_[k]; }
  std::size_t firstAt(std::size_t entry) const { return firstAt_[entry]; }
  bool foundAgain(std::size_t entry) const { return foundAgain_[entry] != 0; }

 private:
  void add(std::size_t entry, std::size_t position, std::size_t firstEntry);

  std::vector<std::uint16_t> entries_;  // entries_[0, count_), in table order
  std::size_t count_ = 0;
  // An entry is a candidate of the current line when lineOf_ holds the
  // line's number.
  std::vector<std::uint32_t> lineOf_;
  std::uint32_t lineNumber_ = 0;
  std::vector<std::size_t> firstAt_;
  std::vector<std::uint8_t> foundAgain_;
};

// The replacement works as the rules read: an entry searches the working
// line for its English word, asks its guard row, replaces the occurrence,
// and searches again from the first place where the rebuilt line can hold
// an occurrence, so that one the foreign word forms with its neighbours is
// found as well. Only the candidates are tried, and the search for later
// entries is made again only where a replacement may have formed their
// words (the seams tell). A line up to kShortLine bytes is rewritten in
// the string itself, while it stays short; any other in a gap buffer,
// whose work stays linear however many occurrences the line holds.
class LiteralRewriter {
 public:
  LiteralRewriter(const std::vector<TranslatorEntry>& entries, const WordIndex& index, SeamTable& seams);

  // Finds the candidates of `line`; false when there is none.
  bool findCandidates(std::string_view line);
  const Candidates& candidates() const { return candidates_; }

  // Rewrites `line`, whose candidates findCandidates has just found.
  void rewrite(std::string& line);

 private:
  // Where an entry starts in a line: at `position` when the index found it
  // there (npos: to be searched for), and `alone` when it occurs once.
  struct Start {
    std::size_t position;
    bool alone;
  };
  // What one entry did to the line.
  struct Pass {
    std::size_t replacements = 0;
    bool callEnded = false;    // it put in "Texto"
    bool handedOver = false;   // it left the rest of its work to the gap buffer
    bool formedLater = false;  // it may have formed a later entry's word
  };
  // Where the gap buffer takes over from the short line's rewriting.
  struct Handover {
    std::size_t next;  // the candidate it goes on with
    bool formedLater;  // that candidate may have formed a later entry's word already
  };

  bool rewriteShort(std::string& line, Handover& handover);
  void rewriteInGap(std::string& line, Handover from);
  Pass replaceInLine(std::size_t index, std::string& line, Start start);
  Pass replaceInGap(std::size_t index);

  const std::vector<TranslatorEntry>& entries_;
  const WordIndex& index_;
  SeamTable& seams_;
  Candidates candidates_;
  GapBuffer gap_;
};

}  // namespace wordswap
