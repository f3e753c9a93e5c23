// The one-pass builder.
#include "conversion/fast/one_pass_builder.h"

#include <utility>

namespace wordswap {

namespace {

// The words in the order the rule takes them: by entry, then from the left.
void sortForTheRule(FoundWord* words, std::size_t count) {
  const auto before = [](FoundWord a, FoundWord b) { return a.entry != b.entry ? a.entry < b.entry : a.start < b.start; };
  for (std::size_t k = 1; k < count; ++k) {
    for (std::size_t at = k; at > 0 && before(words[at], words[at - 1]); --at) std::swap(words[at - 1], words[at]);
  }
}

}  // namespace

OnePassBuilder::OnePassBuilder(std::span<const Entry> entries, ForeignWordEdges& edges) : edges_(edges) {
  std::size_t bytes = kCopyOverrun;
  for (const Entry& entry : entries) bytes += entry.foreign.size();
  foreignWords_.reserve(bytes);
  packed_.reserve(entries.size());
  for (const Entry& entry : entries) {
    PackedEntry packed;
    packed.foreignAt = static_cast<std::uint32_t>(foreignWords_.size());
    packed.foreignSize = static_cast<std::uint16_t>(entry.foreign.size());
    packed.englishSize = static_cast<std::uint16_t>(entry.english.size());
    packed.guard = entry.guard;
    if (entry.guard != nullptr) {
      packed.looksBefore = static_cast<std::uint8_t>(bytesLookedBefore(*entry.guard));
      packed.looksAfter = static_cast<std::uint8_t>(bytesLookedAfter(*entry.guard));
    }
    packed_.push_back(packed);
    foreignWords_ += entry.foreign;
  }
  foreignWords_.append(kCopyOverrun, '\0');
}

// The general way, for two words or more.
OnePassBuilder::Result OnePassBuilder::buildMany(std::string_view line, FoundWord* words, std::size_t count,
                                                 char* out, bool readPast) {
  sortForTheRule(words, count);
  Replaced replaced[kMostFoundWords];  // in the order of their starts
  std::size_t placed = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t index = words[k].entry;
    const PackedEntry& packed = packed_[index];
    const Replaced occurrence{words[k].start, std::size_t{words[k].start} + packed.englishSize, index};
    std::size_t at = 0;  // where it goes among those replaced
    while (at < placed && replaced[at].start < occurrence.start) ++at;
    const Replaced* const previous = at > 0 ? &replaced[at - 1] : nullptr;
    const Replaced* const next = at < placed ? &replaced[at] : nullptr;
    const Verdict verdict = verdictOn(line, occurrence, previous, next);
    if (verdict == Verdict::NotBuilt) return {Outcome::NotBuilt};
    if (verdict != Verdict::Replaced) continue;
    for (std::size_t m = placed; m > at; --m) replaced[m] = replaced[m - 1];
    replaced[at] = occurrence;
    ++placed;
  }
  if (placed == 0) return {Outcome::Unchanged};
  return {Outcome::Built, assemble(line, replaced, placed, out, readPast)};
}

// What the rule makes of `occurrence` at its entry's turn, the occurrences
// replaced so far right around it being `previous` and `next`.
OnePassBuilder::Verdict OnePassBuilder::verdictOn(std::string_view line, const Replaced& occurrence,
                                                  const Replaced* previous, const Replaced* next) {
  const PackedEntry& packed = packed_[occurrence.entry];
  if ((previous != nullptr && previous->end > occurrence.start) ||
      (next != nullptr && next->start < occurrence.end)) {
    return Verdict::Gone;
  }
  // The guard row must look at bytes of the given line only.
  if ((previous != nullptr && previous->end + packed.looksBefore > occurrence.start) ||
      (next != nullptr && next->start < occurrence.end + packed.looksAfter)) {
    return Verdict::NotBuilt;
  }
  if (rowKeeps(packed, line, occurrence.start)) return Verdict::Kept;
  if (edges_.of(occurrence.entry).mayForm(neighboursOf(line, occurrence, previous, next))) return Verdict::NotBuilt;
  return Verdict::Replaced;
}

// The bytes around the foreign word put in for `occurrence`: the line's,
// or those of a foreign word put in right beside it (never empty: an
// entry with an empty foreign word may always form one, and is not built).
Neighbours OnePassBuilder::neighboursOf(std::string_view line, const Replaced& occurrence,
                                        const Replaced* previous, const Replaced* next) const {
  Neighbours around = neighboursInLine(line, occurrence.start, occurrence.end);
  if (previous != nullptr && previous->end == occurrence.start) {
    const PackedEntry& packed = packed_[previous->entry];
    around.before = static_cast<unsigned char>(foreignWords_[packed.foreignAt + packed.foreignSize - 1]);
  }
  if (next != nullptr && next->start == occurrence.end) {
    around.after = static_cast<unsigned char>(foreignWords_[packed_[next->entry].foreignAt]);
  }
  return around;
}

// The line with its replaced occurrences, put at `out`; its size.
std::size_t OnePassBuilder::assemble(std::string_view line, const Replaced* replaced, std::size_t count,
                                     char* const out, bool readPast) const {
  std::size_t from = 0;
  std::size_t to = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const PackedEntry& packed = packed_[replaced[k].entry];
    copyPiece(out + to, line.data() + from, replaced[k].start - from, readPast);
    to += replaced[k].start - from;
    copyBlocks(out + to, foreignWords_.data() + packed.foreignAt, packed.foreignSize);
    to += packed.foreignSize;
    from = replaced[k].end;
  }
  copyPiece(out + to, line.data() + from, line.size() - from, readPast);
  return to + (line.size() - from);
}

}  // namespace wordswap
