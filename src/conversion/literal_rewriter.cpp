// The literal rewriter: the meaning of the translator, entry after entry.
#include "conversion/literal_rewriter.h"

#include <algorithm>

namespace wordswap {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Lines up to this long are rewritten in the string itself while they stay
// within kMostInLine: each replacement moves the rest of the line, which
// for a short line costs less than keeping a gap.
constexpr std::size_t kShortLine = 256;
constexpr std::size_t kMostInLine = 1024;

// The bound that makes every call end: beyond this many replacements per
// character of the line, an entry that keeps forming new occurrences stops
// searching back into what it put in, and searches onward.
constexpr std::size_t kRescanFactor = 32;
constexpr std::size_t kRescanSlack = 64;

std::size_t replacementBudget(std::size_t lineSize) { return kRescanFactor * (lineSize + kRescanSlack); }

// After a replacement at `occurrence`, the first place where the rebuilt
// line can hold an occurrence of a word of `length` bytes: nothing before
// `occurrence` changed, and no occurrence started before it.
std::size_t earliestAfter(std::size_t occurrence, std::size_t length) {
  return occurrence + 1 >= length ? occurrence + 1 - length : 0;
}

Neighbours neighboursIn(std::string_view line, std::size_t position, std::size_t length) {
  const std::size_t end = position + length;
  return {position > 0 ? static_cast<unsigned char>(line[position - 1]) : -1,
          end < line.size() ? static_cast<unsigned char>(line[end]) : -1};
}

// Whether the entry's guard row stops it in `line`, whose first occurrence
// of the English word is at `occurrence`.
bool guardStops(const TranslatorEntry& entry, std::string_view line, std::size_t occurrence) {
  if (entry.guard == nullptr) return false;
  const std::size_t guardAt = entry.guardOnOwnWord ? occurrence : findWord(line, entry.guard->guardWord);
  return guardAt != npos && ruleFiresAt(*entry.guard, line, guardAt);
}

// The guard row of an entry, kept current in the gap buffer while the
// entry replaces. A row on the entry's own word inspects the occurrence
// found, which is the first. Another row inspects the first occurrence of
// its guard word: it is found once, and after each replacement only from
// the first place where the replacement can have changed it; the row
// without a window only asks whether its word occurs at all.
class GuardWatch {
 public:
  GuardWatch(const TranslatorEntry& entry, const GapBuffer& gap) : rule_(entry.guard), ownWord_(entry.guardOnOwnWord) {
    if (rule_ != nullptr && !ownWord_) {
      firstGuard_ = findWord(gap.afterGap(), rule_->guardWord);  // the gap is at the start
      present_ = firstGuard_ != npos;
    }
  }

  // Whether the row stops the entry at its occurrence at `occurrence`,
  // which lies after the gap.
  bool stops(const GapBuffer& gap, std::size_t occurrence) const {
    if (rule_ == nullptr) return false;
    if (ownWord_) return ruleFiresAt(*rule_, gap.afterGap(), occurrence - gap.gapStart());
    if (!rule_->hasWindow()) return present_;
    if (firstGuard_ == npos) return false;
    char window[8];
    const std::size_t from = firstGuard_ + rule_->windowOffset;
    const std::size_t to = std::min(gap.size(), from + rule_->windowLength);
    std::size_t n = 0;
    for (std::size_t k = from; k < to && n < sizeof window; ++k) window[n++] = gap.at(k);
    return triggerHolds(*rule_, std::string_view(window, n));
  }

  // Follows a replacement at `occurrence` by a foreign word of
  // `foreignSize` bytes.
  void follow(GapBuffer& gap, std::size_t occurrence, std::size_t foreignSize) {
    if (rule_ == nullptr || ownWord_) return;
    const std::string_view word = rule_->guardWord;
    const std::size_t earliest = earliestAfter(occurrence, word.size());
    if (!rule_->hasWindow()) {
      present_ = present_ || gap.occursWithin(word, earliest, std::min(gap.size(), occurrence + foreignSize + word.size() - 1));
    } else if (firstGuard_ == npos || firstGuard_ + word.size() > occurrence) {
      firstGuard_ = gap.findFrom(word, earliest);
    }
  }

 private:
  const GuardRule* rule_;
  bool ownWord_;
  std::size_t firstGuard_ = npos;
  bool present_ = false;
};

}  // namespace

Candidates::Candidates(std::size_t entries)
    : entries_(entries, 0), lineOf_(entries, 0), firstAt_(entries, 0), foundAgain_(entries, 0) {}

void Candidates::find(const WordIndex& index, std::string_view line) {
  if (++lineNumber_ == 0) {
    std::fill(lineOf_.begin(), lineOf_.end(), 0);
    lineNumber_ = 1;
  }
  count_ = 0;
  addFrom(index, line, 0);
}

void Candidates::addFrom(const WordIndex& index, std::string_view text, std::size_t firstEntry) {
  index.forEachWord(text, [&](std::size_t entry, std::size_t position) { add(entry, position, firstEntry); });
}

// Makes `entry` a candidate unless its turn has passed or it already is one.
inline void Candidates::add(std::size_t entry, std::size_t position, std::size_t firstEntry) {
  if (entry < firstEntry) return;
  if (lineOf_[entry] == lineNumber_) {
    foundAgain_[entry] = 1;
    return;
  }
  lineOf_[entry] = lineNumber_;
  firstAt_[entry] = position;
  foundAgain_[entry] = 0;
  std::uint16_t* const list = entries_.data();
  std::size_t k = count_++;
  for (; k > 0 && list[k - 1] > entry; --k) list[k] = list[k - 1];
  list[k] = static_cast<std::uint16_t>(entry);
}

LiteralRewriter::LiteralRewriter(const std::vector<TranslatorEntry>& entries, const WordIndex& index, SeamTable& seams)
    : entries_(entries), index_(index), seams_(seams), candidates_(entries.size()) {}

bool LiteralRewriter::findCandidates(std::string_view line) {
  if (entries_.empty()) return false;
  candidates_.find(index_, line);
  return candidates_.count() != 0;
}

void LiteralRewriter::rewrite(std::string& line) {
  Handover from{0, false};
  if (line.size() <= kShortLine && !rewriteShort(line, from)) return;
  rewriteInGap(line, from);
}

// Rewrites a short line in the string itself, entry after entry; false
// when that finished the line, else true with where the gap buffer takes
// over (an entry that searches onward, or one that makes the line long).
bool LiteralRewriter::rewriteShort(std::string& line, Handover& handover) {
  bool changed = false;  // until the first replacement, the positions the index found hold
  for (std::size_t k = 0; k < candidates_.count(); ++k) {
    const std::size_t index = candidates_.entryAt(k);
    if (entries_[index].searchesOnward) {
      handover = {k, false};
      return true;
    }
    const Start start = changed ? Start{npos, false}
                                : Start{candidates_.firstAt(index), !candidates_.foundAgain(index)};
    const Pass pass = replaceInLine(index, line, start);
    if (pass.handedOver) {
      handover = {k, pass.formedLater};
      return true;
    }
    if (pass.replacements == 0) continue;
    if (pass.callEnded) return false;
    changed = true;
    if (pass.formedLater) candidates_.addFrom(index_, line, index + 1);
  }
  return false;
}

// Rewrites the line in the gap buffer from the candidate `from.next` on;
// that entry starts again on the working line as it is, from the first
// occurrence left, which is what it would do next anyway.
void LiteralRewriter::rewriteInGap(std::string& line, Handover from) {
  gap_.load(line);
  bool formedLater = from.formedLater;
  for (std::size_t k = from.next; k < candidates_.count(); ++k) {
    const std::size_t index = candidates_.entryAt(k);
    const Pass pass = replaceInGap(index);
    if (pass.callEnded) break;
    if (formedLater || pass.formedLater) candidates_.addFrom(index_, gap_.afterGap(), index + 1);
    formedLater = false;
  }
  gap_.copyTo(line);
}

// Replaces the entry's occurrences in `line` itself. Hands over, leaving
// the rest of the entry's work to the gap buffer, before a replacement
// that would make the line long or exceed the entry's budget. After the
// replacement of an occurrence that was alone, only the seams can have
// formed another; when they cannot have, the search goes on after the
// foreign word.
LiteralRewriter::Pass LiteralRewriter::replaceInLine(std::size_t index, std::string& line, Start start) {
  const TranslatorEntry& entry = entries_[index];
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;
  Pass pass;
  std::size_t occurrence = start.position != npos ? start.position : findWord(line, english);
  if (occurrence == npos) return pass;
  bool alone = start.alone;
  const std::size_t budget = replacementBudget(line.size());
  for (;;) {
    if (guardStops(entry, line, occurrence)) break;
    if (line.size() - english.size() + foreign.size() > kMostInLine || pass.replacements >= budget) {
      pass.handedOver = true;
      break;
    }
    line.replace(occurrence, english.size(), foreign);
    ++pass.replacements;
    if (entry.endsCall) {
      pass.callEnded = true;
      break;
    }
    const Seams& seams = seams_.of(index);
    const Neighbours around = neighboursIn(line, occurrence, foreign.size());
    pass.formedLater = pass.formedLater || seams.later.mayForm(around);
    std::size_t from = occurrence + foreign.size();
    if (seams.own.mayForm(around)) {
      from = earliestAfter(occurrence, english.size());
    } else if (alone) {
      break;
    }
    alone = false;
    const std::size_t found = findWord(std::string_view(line).substr(from), english);
    if (found == npos) break;
    occurrence = from + found;
  }
  return pass;
}

// Replaces the entry's occurrences in the gap buffer, which holds the gap
// at its start on entry and on return (unless the call ended). The search
// goes on from the first place where the rebuilt line can hold an
// occurrence; the gap is moved there first, so that everything that may
// still hold one lies after the gap. When the seams of the foreign word
// cannot have formed an occurrence, or the entry searches onward, the
// search goes on after the foreign word, where the gap already is.
LiteralRewriter::Pass LiteralRewriter::replaceInGap(std::size_t index) {
  const TranslatorEntry& entry = entries_[index];
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;
  Pass pass;
  std::size_t found = findWord(gap_.afterGap(), english);
  if (found == npos) return pass;
  std::size_t occurrence = gap_.gapStart() + found;
  const Seams& seams = seams_.of(index);
  GuardWatch guard(entry, gap_);
  const std::size_t budget = replacementBudget(gap_.size());
  bool onward = entry.searchesOnward;
  for (;;) {
    if (guard.stops(gap_, occurrence)) break;
    gap_.moveGapTo(occurrence);
    gap_.replaceAtGap(english.size(), foreign);
    if (entry.endsCall) {
      pass.callEnded = true;
      return pass;
    }
    if (++pass.replacements >= budget) onward = true;
    const Neighbours around{occurrence > 0 ? static_cast<unsigned char>(gap_.at(occurrence - 1)) : -1,
                            gap_.byteAfterGap()};
    pass.formedLater = pass.formedLater || seams.later.mayForm(around);
    guard.follow(gap_, occurrence, foreign.size());
    if (!onward && seams.own.mayForm(around)) gap_.moveGapTo(earliestAfter(occurrence, english.size()));
    found = findWord(gap_.afterGap(), english);
    if (found == npos) break;
    occurrence = gap_.gapStart() + found;
  }
  gap_.moveGapTo(0);
  return pass;
}

}  // namespace wordswap
