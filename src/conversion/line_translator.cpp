// The line translator: table entries applied in order, each occurrence replaced unless a guard rule forbids it.
#include "conversion/line_translator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace wordswap {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// One look-ahead rule: it inspects the first occurrence of its guard word in
// the working line and, when its trigger holds, forbids replacing its
// suppressed word.
struct GuardRule {
  std::string_view guardWord;
  // The window starts this many characters after the start of the guard
  // word's first occurrence and spans at most this many characters. A length
  // of 0 means the rule has no window: the guard word's presence anywhere in
  // the line is the trigger.
  std::size_t windowOffset;
  std::size_t windowLength;
  // Compared with the first four characters of the window; empty when unused.
  std::string_view fourCharacterPiece;
  // Compared with the whole window; unused slots are empty and match nothing.
  std::array<std::string_view, 3> pieces;
  std::string_view suppressedWord;
};

// The twelve guard rules. In these literals "\\" is one backslash character.
constexpr std::array<GuardRule, 12> kGuardRules{{
    {"cos", 0, 5, "", {"cos\\^", "cosh(", "cosh\\"}, "cos"},
    {"cos", 0, 5, "cos(", {"cos\\^", "cosh\\", ""}, "cosh"},
    {"Cycle", 5, 1, "", {"P", "", ""}, "Cycle"},
    {"Disp", 4, 1, "", {"G", "H", "T"}, "Disp"},
    {"Line", 4, 1, "", {"H", "T", "V"}, "Line"},
    {"rand", 4, 1, "", {"M", "N", "P"}, "rand"},
    {"Send", 4, 2, "", {"Ca", "Ch", ""}, "Send"},
    {"sin", 0, 5, "", {"sin\\^", "sinh(", "sinh\\"}, "sin"},
    {"sin", 0, 5, "sin(", {"sin\\^", "sinh\\", ""}, "sinh"},
    {"tan", 0, 5, "", {"tan\\^", "tanh(", "tanh\\"}, "tan"},
    {"tan", 0, 5, "tan(", {"tan\\^", "tanh\\", ""}, "tanh"},
    {"PxlText", 0, 0, "", {"", "", ""}, "Text"},
}};

// The foreign word whose replacement ends the call.
constexpr std::string_view kEndingWord = "Texto";

// Beyond this many replacements per character of the line, an entry that
// keeps forming new occurrences stops searching back into what it put in.
constexpr std::size_t kRescanFactor = 32;
constexpr std::size_t kRescanSlack = 64;

// Room kept free around the gap when a line is loaded, so that ordinary
// replacements never grow the buffer.
constexpr std::size_t kGapSlack = 256;

// The piece of `text` from `start` (counted from 0), at most `length` long;
// empty when `start` lies beyond the end.
std::string_view pieceOf(std::string_view text, std::size_t start, std::size_t length) {
  if (start >= text.size()) return {};
  return text.substr(start, length);
}

// Whether the rule's trigger holds for its window (a window cut short by the
// end of the line is simply shorter, and so never equals a longer piece).
bool triggerHolds(const GuardRule& rule, std::string_view window) {
  if (rule.windowLength == 0) return true;
  if (!rule.fourCharacterPiece.empty() && window.substr(0, 4) == rule.fourCharacterPiece) return true;
  return std::any_of(rule.pieces.begin(), rule.pieces.end(),
                     [window](std::string_view piece) { return !piece.empty() && window == piece; });
}

// The row whose suppressed word is `english`, or -1. No two rows share a
// suppressed word, so at most one row can stop an entry.
int guardRuleFor(std::string_view english) {
  for (std::size_t row = 0; row < kGuardRules.size(); ++row) {
    if (kGuardRules[row].suppressedWord == english) return static_cast<int>(row);
  }
  return -1;
}

void setByte(std::uint64_t (&bytes)[4], unsigned char byte) {
  bytes[byte >> 6] |= std::uint64_t{1} << (byte & 63);
}

bool hasByte(const std::uint64_t (&bytes)[4], unsigned char byte) {
  return (bytes[byte >> 6] >> (byte & 63) & 1) != 0;
}

// Whether the `length` bytes at `a` and `b` agree; for the short words of a
// table a plain loop beats a call of the library's comparison.
bool sameBytes(const unsigned char* a, const char* b, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    if (a[k] != static_cast<unsigned char>(b[k])) return false;
  }
  return true;
}

// Below this length a line is searched with a plain loop: most lines are
// a few dozen bytes, where the library's search spends more on its setup.
constexpr std::size_t kShortText = 64;

// The first occurrence of `word` (not empty) in `text`, or npos.
std::size_t findWord(std::string_view text, std::string_view word) {
  if (text.size() > kShortText) return text.find(word);
  const std::size_t length = word.size();
  if (length > text.size()) return npos;
  const char first = word[0];
  for (std::size_t i = 0; i + length <= text.size(); ++i) {
    if (text[i] != first) continue;
    std::size_t k = 1;
    while (k < length && text[i + k] == word[k]) ++k;
    if (k == length) return i;
  }
  return npos;
}

// The candidate search's buckets of pairs of adjacent bytes.
constexpr std::size_t kPairBuckets = 4096;

std::uint16_t pairIndex(unsigned char left, unsigned char right) {
  return static_cast<std::uint16_t>(left << 8 | right);
}

std::size_t pairBucket(unsigned char left, unsigned char right) {
  return static_cast<std::uint32_t>(pairIndex(left, right) * 2654435761U) >> 20;
}

// Counts of keys into the offsets of their slices: start[k] to start[k + 1].
void sliceOffsets(std::vector<std::uint16_t>& start) {
  std::uint16_t offset = 0;
  for (std::uint16_t& slot : start) {
    const std::uint16_t count = slot;
    slot = offset;
    offset = static_cast<std::uint16_t>(offset + count);
  }
}

}  // namespace

bool guardSuppresses(std::string_view workingLine, std::string_view english) {
  for (const GuardRule& rule : kGuardRules) {
    if (english != rule.suppressedWord || workingLine.empty()) continue;
    std::size_t first = workingLine.find(rule.guardWord);
    if (first == npos) continue;
    if (triggerHolds(rule, pieceOf(workingLine, first + rule.windowOffset, rule.windowLength))) return true;
  }
  return false;
}

std::string translateLine(std::string_view line, const CommandTable& table) {
  LineTranslator translator(table);
  std::string result(line);
  translator.translate(result);
  return result;
}

LineTranslator::LineTranslator(const CommandTable& table) {
  for (const CommandPair& pair : table) {
    if (pair.english.empty() || pair.english == pair.foreign) continue;
    Entry entry;
    entry.english = pair.english;
    entry.foreign = pair.foreign;
    entry.endsCall = pair.foreign == kEndingWord;
    entry.searchesOnward = !entry.endsCall && pair.foreign.find(pair.english) != npos;
    entry.guardRule = guardRuleFor(pair.english);
    entry.guardOnOwnWord = entry.guardRule >= 0 &&
                           kGuardRules[static_cast<std::size_t>(entry.guardRule)].guardWord == pair.english;
    entries_.push_back(std::move(entry));
  }

  // File each word under its rarest pair: the one fewest words hold.
  std::vector<std::uint16_t> holders(65536, 0);
  for (const Entry& entry : entries_) {
    const std::string_view word = entry.english;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      ++holders[pairIndex(static_cast<unsigned char>(word[i]), static_cast<unsigned char>(word[i + 1]))];
    }
  }
  std::vector<Probe> filed;
  std::vector<std::size_t> buckets;
  keyPairs_.assign(65536 / 64, 0);
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const std::string_view word = entries_[index].english;
    std::size_t keyOffset = 0;
    std::size_t bucket = static_cast<unsigned char>(word[0]);
    if (word.size() >= 2) {
      const auto holdersAt = [&](std::size_t i) {
        return holders[pairIndex(static_cast<unsigned char>(word[i]), static_cast<unsigned char>(word[i + 1]))];
      };
      for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (holdersAt(i) < holdersAt(keyOffset)) keyOffset = i;
      }
      const std::uint16_t key =
          pairIndex(static_cast<unsigned char>(word[keyOffset]), static_cast<unsigned char>(word[keyOffset + 1]));
      keyPairs_[key >> 6] |= std::uint64_t{1} << (key & 63);
      bucket = 256 +
               pairBucket(static_cast<unsigned char>(word[keyOffset]), static_cast<unsigned char>(word[keyOffset + 1]));
    } else {
      byteWords_ = true;
    }
    filed.push_back({static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(keyOffset),
                     static_cast<std::uint16_t>(words_.size()), static_cast<std::uint16_t>(word.size())});
    words_ += word;
    buckets.push_back(bucket);
  }
  // Buckets 0 to 255 are bytes, the others pairs; each slice keeps table order.
  std::vector<std::uint16_t> start(256 + kPairBuckets + 1, 0);
  for (const std::size_t bucket : buckets) ++start[bucket];
  sliceOffsets(start);
  probes_.resize(filed.size());
  std::vector<std::uint16_t> next(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < filed.size(); ++k) probes_[next[buckets[k]]++] = filed[k];
  byteStart_.assign(start.begin(), start.begin() + 257);
  pairStart_.assign(start.begin() + 256, start.end());
  candidates_.assign((entries_.size() + 63) / 64, 0);
  seams_.assign(entries_.size(), Seams{});
}

void LineTranslator::translate(std::string& line) {
  // Only the entries whose words occur are tried; a line that holds none
  // stays as it is.
  std::fill(candidates_.begin(), candidates_.end(), 0);
  noteCandidates(line);
  std::size_t index = nextCandidate(0);
  if (index == entries_.size()) return;

  const std::size_t length = line.size();
  if (buffer_.size() < length + kGapSlack) buffer_.resize(std::max(length + kGapSlack, 2 * buffer_.size()));
  gapStart_ = 0;
  gapEnd_ = buffer_.size() - length;
  if (length != 0) std::memcpy(buffer_.data() + gapEnd_, line.data(), length);

  // An occurrence that was not there before a replacement overlaps the
  // foreign word put in (or, for an empty one, the seam it leaves). When
  // that may have formed a later entry's word, the line is searched again.
  bool callEnded = false;
  for (; index < entries_.size(); index = nextCandidate(index + 1)) {
    const std::size_t replacements = translateEntry(entries_[index], callEnded);
    if (replacements == 0) continue;
    if (callEnded) break;
    if (mayFormLaterWords(index, replacements)) noteCandidates(afterGap());
  }

  if (gapStart_ == 0) {
    line.assign(afterGap());  // the gap is back at the start unless "Texto" ended the call
  } else {
    line.assign(buffer_.data(), gapStart_);
    line.append(afterGap());
  }
}

// Replaces the entry's occurrences in the working line, which holds the gap
// at its start on entry and on return (unless the call ended), and gives
// the number of replacements made.
//
// Without rescanning from the start of the line: when the first occurrence
// lies at q, no occurrence starts before q, and the replacement changes
// nothing before q, so in the rebuilt line no occurrence can start before
// q - length(E) + 1. The search goes on from there; the gap is moved there
// first, so everything that may still hold an occurrence lies after the gap.
// The rows that guard the entry's own word inspect its first occurrence,
// which is the occurrence found; the other rows inspect the first
// occurrence of their guard word, kept current after every replacement by
// the same argument.
std::size_t LineTranslator::translateEntry(const Entry& entry, bool& callEnded) {
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;

  std::size_t found = findWord(afterGap(), english);
  if (found == npos) return 0;
  std::size_t occurrence = gapStart_ + found;

  const GuardRule* rule =
      entry.guardRule >= 0 ? &kGuardRules[static_cast<std::size_t>(entry.guardRule)] : nullptr;
  const GuardRule* otherRule = rule != nullptr && !entry.guardOnOwnWord ? rule : nullptr;
  const std::string_view otherWord = otherRule != nullptr ? otherRule->guardWord : std::string_view{};
  // For the other rule: the first occurrence of its guard word, or for the
  // rule without a window, whether the word occurs at all.
  std::size_t firstGuard = npos;
  bool guardPresent = false;
  if (otherRule != nullptr) {
    firstGuard = findWord(afterGap(), otherWord);
    guardPresent = firstGuard != npos;
  }

  const std::size_t budget = kRescanFactor * (size() + kRescanSlack);
  std::size_t replacements = 0;
  bool onward = entry.searchesOnward;
  char window[8];

  for (;;) {
    if (rule != nullptr) {
      if (entry.guardOnOwnWord) {
        std::string_view after = afterGap();
        if (triggerHolds(*rule, pieceOf(after, occurrence - gapStart_ + rule->windowOffset, rule->windowLength))) {
          break;
        }
      } else if (otherRule->windowLength == 0) {
        if (guardPresent) break;
      } else if (firstGuard != npos) {
        std::size_t from = firstGuard + otherRule->windowOffset;
        std::size_t to = std::min(size(), from + otherRule->windowLength);
        std::size_t n = 0;
        for (std::size_t k = from; k < to && n < sizeof window; ++k) window[n++] = at(k);
        if (triggerHolds(*otherRule, std::string_view(window, n))) break;
      }
    }

    moveGapTo(occurrence);
    replaceAtGap(english.size(), foreign);
    lastReplacement_ = occurrence;
    if (entry.endsCall) {
      callEnded = true;
      return 1;
    }
    if (++replacements >= budget) onward = true;

    if (otherRule != nullptr) {
      const std::size_t earliest = occurrence + 1 >= otherWord.size() ? occurrence + 1 - otherWord.size() : 0;
      if (otherRule->windowLength == 0) {
        if (!guardPresent) {
          guardPresent = occursWithin(otherWord, earliest,
                                      std::min(size(), occurrence + foreign.size() + otherWord.size() - 1));
        }
      } else if (firstGuard == npos || firstGuard + otherWord.size() > occurrence) {
        firstGuard = findFrom(otherWord, earliest);
      }
    }

    if (!onward) moveGapTo(occurrence + 1 >= english.size() ? occurrence + 1 - english.size() : 0);
    found = findWord(afterGap(), english);
    if (found == npos) break;
    occurrence = gapStart_ + found;
  }
  moveGapTo(0);
  return replacements;
}

// Marks as candidates the entries whose English words occur in the text.
void LineTranslator::noteCandidates(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::uint64_t* const candidates = candidates_.data();
  const Probe* const probes = probes_.data();
  const auto note = [candidates](std::size_t entry) { candidates[entry >> 6] |= std::uint64_t{1} << (entry & 63); };
  if (byteWords_) {
    const std::uint16_t* const byteStart = byteStart_.data();
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t k = byteStart[bytes[i]]; k < byteStart[bytes[i] + 1]; ++k) note(probes[k].entry);
    }
  }
  if (size < 2) return;
  const std::uint64_t* const keyPairs = keyPairs_.data();
  const std::uint16_t* const pairStart = pairStart_.data();
  const char* const words = words_.data();
  std::uint16_t pair = bytes[0];
  for (std::size_t i = 1; i < size; ++i) {
    pair = static_cast<std::uint16_t>(pair << 8 | bytes[i]);
    if ((keyPairs[pair >> 6] >> (pair & 63) & 1) == 0) continue;
    const std::size_t bucket = pairBucket(bytes[i - 1], bytes[i]);
    for (std::size_t k = pairStart[bucket]; k < pairStart[bucket + 1]; ++k) {
      const Probe probe = probes[k];
      // The word would start keyOffset bytes before the pair at i - 1.
      const std::size_t start = i - 1 - probe.keyOffset;
      if (probe.keyOffset < i && start + probe.length <= size &&
          sameBytes(bytes + start, words + probe.word, probe.length)) {
        note(probe.entry);
      }
    }
  }
}

// Whether the replacements just made by entry `index` may have formed the
// English word of a later entry. A word formed by one foreign word F put in
// at o lies inside F, or overlaps its start (the byte before o is then the
// byte of the word right before its part in F), or overlaps its end (the
// byte after F is the byte of the word right after its part in F). What the
// table allows of the three is worked out once per entry, when it first
// replaces something; after more than one replacement the answer is yes.
bool LineTranslator::mayFormLaterWords(std::size_t index, std::size_t replacements) {
  Seams& seams = seams_[index];
  const std::string_view foreign = entries_[index].foreign;
  if (!seams.known) {
    seams.known = true;
    seams.always = foreign.empty();  // the two sides of the gap meet
    for (std::size_t later = index + 1; !seams.always && later < entries_.size(); ++later) {
      const std::string_view word = entries_[later].english;
      if (foreign.find(word) != npos) {
        seams.always = true;
        break;
      }
      for (std::size_t m = 1; m < word.size() && m <= foreign.size(); ++m) {
        if (word.substr(word.size() - m) == foreign.substr(0, m)) {
          setByte(seams.before, static_cast<unsigned char>(word[word.size() - m - 1]));
        }
        if (word.substr(0, m) == foreign.substr(foreign.size() - m)) {
          setByte(seams.after, static_cast<unsigned char>(word[m]));
        }
      }
      for (std::size_t p = 1; p + foreign.size() <= word.size(); ++p) {
        if (word.substr(p, foreign.size()) == foreign) {
          setByte(seams.before, static_cast<unsigned char>(word[p - 1]));
        }
      }
    }
  }
  if (seams.always || replacements > 1) return true;
  const std::string_view line = afterGap();
  const std::size_t end = lastReplacement_ + foreign.size();
  return (lastReplacement_ > 0 && hasByte(seams.before, static_cast<unsigned char>(line[lastReplacement_ - 1]))) ||
         (end < line.size() && hasByte(seams.after, static_cast<unsigned char>(line[end])));
}

// The first candidate entry at `from` or later, or the number of entries.
std::size_t LineTranslator::nextCandidate(std::size_t from) const {
  for (std::size_t word = from >> 6; word < candidates_.size(); ++word) {
    std::uint64_t bits = candidates_[word];
    if (word == from >> 6) bits &= ~std::uint64_t{0} << (from & 63);
    if (bits != 0) return std::min(entries_.size(), word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
  }
  return entries_.size();
}

std::size_t LineTranslator::size() const { return gapStart_ + (buffer_.size() - gapEnd_); }

char LineTranslator::at(std::size_t position) const {
  return position < gapStart_ ? buffer_[position] : buffer_[gapEnd_ + (position - gapStart_)];
}

std::string_view LineTranslator::afterGap() const {
  return std::string_view(buffer_.data() + gapEnd_, buffer_.size() - gapEnd_);
}

void LineTranslator::moveGapTo(std::size_t position) {
  char* data = buffer_.data();
  if (position < gapStart_) {
    const std::size_t count = gapStart_ - position;
    std::memmove(data + gapEnd_ - count, data + position, count);
    gapStart_ = position;
    gapEnd_ -= count;
  } else if (position > gapStart_) {
    const std::size_t count = position - gapStart_;
    std::memmove(data + gapStart_, data + gapEnd_, count);
    gapStart_ += count;
    gapEnd_ += count;
  }
}

// Removes `erasedLength` characters after the gap and puts `inserted`
// before it.
void LineTranslator::replaceAtGap(std::size_t erasedLength, std::string_view inserted) {
  gapEnd_ += erasedLength;
  if (gapEnd_ - gapStart_ < inserted.size()) {
    const std::size_t oldSize = buffer_.size();
    const std::size_t tail = oldSize - gapEnd_;
    buffer_.resize(std::max(2 * oldSize, gapStart_ + inserted.size() + tail + kGapSlack));
    const std::size_t newEnd = buffer_.size() - tail;
    std::memmove(buffer_.data() + newEnd, buffer_.data() + gapEnd_, tail);
    gapEnd_ = newEnd;
  }
  if (!inserted.empty()) std::memcpy(buffer_.data() + gapStart_, inserted.data(), inserted.size());
  gapStart_ += inserted.size();
}

void LineTranslator::copyRange(std::size_t from, std::size_t to, std::string& out) const {
  out.clear();
  if (from < gapStart_) out.append(buffer_.data() + from, std::min(to, gapStart_) - from);
  if (to > gapStart_) {
    const std::size_t start = std::max(from, gapStart_);
    out.append(buffer_.data() + gapEnd_ + (start - gapStart_), to - start);
  }
}

// The first occurrence of `word` (not empty) that starts at `start` or later.
std::size_t LineTranslator::findFrom(std::string_view word, std::size_t start) {
  if (start < gapStart_) {
    // Occurrences that start before the gap end at most length - 1
    // characters after it.
    copyRange(start, std::min(size(), gapStart_ + word.size() - 1), probe_);
    const std::size_t inProbe = probe_.find(word);
    if (inProbe != npos) return start + inProbe;
    start = gapStart_;
  }
  const std::size_t after = afterGap().find(word, start - gapStart_);
  return after == npos ? npos : gapStart_ + after;
}

// Whether `word` occurs entirely within the characters from `from` to `to`.
bool LineTranslator::occursWithin(std::string_view word, std::size_t from, std::size_t to) {
  if (to <= from) return false;
  copyRange(from, to, probe_);
  return probe_.find(word) != npos;
}

}  // namespace wordswap
