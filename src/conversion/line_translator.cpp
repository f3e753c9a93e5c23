// The line translator: table entries applied in order, each occurrence replaced unless a guard rule forbids it.
#include "conversion/line_translator.h"

#include <algorithm>
#include <array>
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

std::uint16_t pairIndex(unsigned char left, unsigned char right) {
  return static_cast<std::uint16_t>(left << 8 | right);
}

void setByte(std::uint64_t (&bytes)[4], unsigned char byte) {
  bytes[byte >> 6] |= std::uint64_t{1} << (byte & 63);
}

std::vector<std::uint16_t> pairsOf(std::string_view word) {
  std::vector<std::uint16_t> pairs;
  for (std::size_t i = 1; i < word.size(); ++i) {
    std::uint16_t pair = pairIndex(static_cast<unsigned char>(word[i - 1]), static_cast<unsigned char>(word[i]));
    if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
  }
  return pairs;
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

LineTranslator::LineTranslator(const CommandTable& table) : pairs_(65536 / 64, 0) {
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
    const std::vector<std::uint16_t> englishPairs = pairsOf(pair.english);
    Key key{};
    key.singleByte = englishPairs.empty();
    if (key.singleByte) {
      const auto byte = static_cast<unsigned char>(pair.english[0]);
      std::fill(std::begin(key.pairs), std::end(key.pairs), byte);
    } else {
      key.pairs[0] = englishPairs.front();
      key.pairs[1] = englishPairs[englishPairs.size() / 2];
      key.pairs[2] = englishPairs.back();
    }
    keys_.push_back(key);
    entry.foreignPairs = pairsOf(pair.foreign);
    for (char c : pair.foreign) setByte(entry.foreignBytes, static_cast<unsigned char>(c));
    entries_.push_back(std::move(entry));
  }
}

// False when the English word cannot occur in the working line; true
// tells nothing certain, the search decides.
inline bool LineTranslator::mayOccur(std::size_t index) const {
  const Key& key = keys_[index];
  if (key.singleByte) return (bytes_[key.pairs[0] >> 6] >> (key.pairs[0] & 63) & 1) != 0;
  const auto has = [this](std::uint16_t pair) { return (pairs_[pair >> 6] >> (pair & 63) & 1) != 0; };
  return has(key.pairs[0]) && has(key.pairs[1]) && has(key.pairs[2]);
}

void LineTranslator::translate(std::string& line) {
  const std::size_t length = line.size();
  if (buffer_.size() < length + kGapSlack) buffer_.resize(std::max(length + kGapSlack, 2 * buffer_.size()));
  gapStart_ = 0;
  gapEnd_ = buffer_.size() - length;
  if (length != 0) std::memcpy(buffer_.data() + gapEnd_, line.data(), length);

  resetPresence();
  for (std::size_t i = 0; i < length; ++i) {
    setByte(bytes_, static_cast<unsigned char>(line[i]));
    if (i != 0) notePair(static_cast<unsigned char>(line[i - 1]), static_cast<unsigned char>(line[i]));
  }

  bool callEnded = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!mayOccur(i)) continue;
    translateEntry(entries_[i], callEnded);
    if (callEnded) break;
  }

  line.assign(buffer_.data(), gapStart_);
  line.append(buffer_.data() + gapEnd_, buffer_.size() - gapEnd_);
}

// Replaces the entry's occurrences in the working line, which holds the gap
// at its start on entry and on return (unless the call ended).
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
void LineTranslator::translateEntry(const Entry& entry, bool& callEnded) {
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;

  std::size_t found = afterGap().find(english);
  if (found == npos) return;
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
    firstGuard = afterGap().find(otherWord);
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
    noteInserted(entry, occurrence, replacements == 0);
    if (entry.endsCall) {
      callEnded = true;
      return;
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
    found = afterGap().find(english);
    if (found == npos) break;
    occurrence = gapStart_ + found;
  }
  moveGapTo(0);
}

void LineTranslator::resetPresence() {
  std::fill(std::begin(bytes_), std::end(bytes_), 0);
  for (std::uint16_t pair : pairsSet_) pairs_[pair >> 6] = 0;
  pairsSet_.clear();
}

void LineTranslator::notePair(unsigned char left, unsigned char right) {
  const std::uint16_t pair = pairIndex(left, right);
  std::uint64_t& word = pairs_[pair >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (pair & 63);
  if ((word & bit) == 0) {
    word |= bit;
    pairsSet_.push_back(pair);
  }
}

// Records the bytes and pairs that the foreign word just put in at
// `position` brings into the line, its two seams included.
void LineTranslator::noteInserted(const Entry& entry, std::size_t position, bool firstReplacement) {
  if (firstReplacement) {
    for (int i = 0; i < 4; ++i) bytes_[i] |= entry.foreignBytes[i];
    for (std::uint16_t pair : entry.foreignPairs) {
      notePair(static_cast<unsigned char>(pair >> 8), static_cast<unsigned char>(pair & 0xFF));
    }
  }
  const std::size_t end = position + entry.foreign.size();
  const std::size_t total = size();
  if (position > 0 && position < total) {
    notePair(static_cast<unsigned char>(at(position - 1)), static_cast<unsigned char>(at(position)));
  }
  if (end > position && end < total) {
    notePair(static_cast<unsigned char>(at(end - 1)), static_cast<unsigned char>(at(end)));
  }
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
