// The candidate rewriter.
#include "conversion/fast/candidate_rewriter.h"

#include <algorithm>
#include <bit>

namespace wordswap {

CandidateRewriter::CandidateRewriter(std::span<const Entry> entries, const WordPrefilter& prefilter,
                                     ForeignWordEdges& edges)
    : entries_(entries), prefilter_(prefilter), edges_(edges), candidates_((entries.size() + 63) / 64, 0) {}

// Each candidate is applied by the rule's own applyEntry, told after each
// replacement what the foreign word's edge bytes say.
void CandidateRewriter::rewrite(std::string_view line, std::string& out) {
  std::fill(candidates_.begin(), candidates_.end(), 0);
  addCandidates(line, 0);
  line_.load(line);
  for (std::size_t index = nextCandidate(0); index < entries_.size(); index = nextCandidate(index + 1)) {
    const EdgeBytes& edges = edges_.of(index);
    bool mayHaveFormed = false;
    applyEntry(entries_[index], line_, [&](std::size_t at, const GapBuffer& working) {
      const Neighbours around{at > 0 ? static_cast<unsigned char>(working.at(at - 1)) : -1, working.byteAfterGap()};
      if (!edges.mayForm(around)) return false;
      mayHaveFormed = true;
      return true;
    });
    if (mayHaveFormed) {
      line_.moveGapTo(0);
      addCandidates(line_.afterGap(), index + 1);
    }
  }
  line_.copyTo(out);
}

void CandidateRewriter::addCandidates(std::string_view text, std::size_t firstEntry) {
  prefilter_.forEachWord(text, [&](std::size_t entry, std::size_t) {
    if (entry >= firstEntry) candidates_[entry / 64] |= std::uint64_t{1} << (entry % 64);
    return true;
  });
}

// The first candidate from `from` on, or the number of entries when there is none.
std::size_t CandidateRewriter::nextCandidate(std::size_t from) const {
  for (std::size_t word = from / 64; word < candidates_.size(); ++word) {
    std::uint64_t bits = candidates_[word];
    if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
    if (bits != 0) return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return entries_.size();
}

}  // namespace wordswap
