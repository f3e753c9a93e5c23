// The candidate rewriter: the rule's entries applied to a line, only those whose English words occur there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/fast/foreign_word_edges.h"
#include "conversion/fast/word_prefilter.h"
#include "conversion/gap_buffer.h"
#include "conversion/translation_rule.h"

namespace wordswap {

// An entry whose English word does not occur in the working line when its
// turn comes changes nothing, so only the candidates, the entries whose
// words the prefilter finds in the line, are applied, each by the rule's
// own applyEntry, told after each replacement what the foreign word's edge
// bytes say (foreign_word_edges.h): when the foreign word can form no word
// with the bytes beside it, the search goes on after it rather than from
// just before it, as nothing new can start there; and when it can, the
// line is looked through again, once the entry is done, for the entries
// after it. Any line gives the rule's result; the work is the rule's for
// the entries that occur, and a look through the line per entry that may
// have formed words. Without the edge bytes (every search again from just
// before the replacement, and a look through the line after every entry
// that replaced), 40 lines of 30,000 bytes packed with one word take 12.9%
// more instructions (118.8 against 105.3 million for a whole run), typical
// lines the same (callgrind, 2026-12-31).
class CandidateRewriter {
 public:
  CandidateRewriter(std::span<const Entry> entries, const WordPrefilter& prefilter, ForeignWordEdges& edges);

  // `line` translated into `out`.
  void rewrite(std::string_view line, std::string& out);

 private:
  void addCandidates(std::string_view text, std::size_t firstEntry);
  std::size_t nextCandidate(std::size_t from) const;

  std::span<const Entry> entries_;
  const WordPrefilter& prefilter_;
  ForeignWordEdges& edges_;
  std::vector<std::uint64_t> candidates_;  // one bit per entry
  GapBuffer line_;
};

}  // namespace wordswap
