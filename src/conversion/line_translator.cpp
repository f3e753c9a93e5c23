// The line translator: table entries applied in order, each occurrence replaced unless a guard rule forbids it.
#include "conversion/line_translator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "conversion/guard_rules.h"

namespace wordswap {

namespace {

constexpr std::size_t npos = std::string_view::npos;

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

// The first `count` bytes (at most eight) at `bytes` as one value, the
// others zero; eight bytes must be readable there.
inline std::uint64_t lowBytes(std::size_t count);

inline std::uint64_t headOf(const void* bytes, std::size_t count) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value & lowBytes(count);
}

// The bits of the first `count` bytes (at most eight) of a value as headOf
// reads it.
inline std::uint64_t lowBytes(std::size_t count) {
  if (count >= 8) return ~std::uint64_t{0};
  if constexpr (std::endian::native == std::endian::little) {
    return (std::uint64_t{1} << (8 * count)) - 1;
  } else {
    return count == 0 ? 0 : ~(~std::uint64_t{0} >> (8 * count));
  }
}

// Copies `size` bytes sixteen at a time: both sides must have 15 bytes to
// spare after them, which the copy may overwrite with whatever it finds.
inline void copyBlocks(char* to, const char* from, std::size_t size) {
  std::memcpy(to, from, 16);  // the first block whatever the size: most pieces need no more
  for (std::size_t k = 16; k < size; k += 16) std::memcpy(to + k, from + k, 16);
}

// The room copyBlocks needs after a line or a word.
constexpr std::size_t kBlockSlack = 16;

// The matches of a text: it is looked through at once only up to this
// size (a buffer of program lines is 64 KiB), and for at most this many
// matches, which bounds the memory they take; a text beyond either is left
// to its lines.
constexpr std::size_t kMostMatchedText = 1 << 18;
constexpr std::size_t kMostMatches = 1 << 14;

// The bytes before and after a short line that its fast path may read.
constexpr std::size_t kReadBefore = 8;
constexpr std::size_t kReadSlack = kBlockSlack;

// The flags of a Brief.
constexpr std::uint8_t kBuildsAlone = 1;
constexpr std::uint8_t kEndsCall = 2;
constexpr std::uint8_t kPresenceGuard = 4;  // stopped by its guard word anywhere in the line

// A guard rule's window and trigger pieces as values of a few bytes, for
// the rows that inspect the occurrence about to be replaced.
struct WindowTest {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::uint64_t piece[3] = {};
  std::size_t pieceLength[3] = {};  // 0 for an unused piece
  bool hasFour = false;
  std::uint64_t four = 0;
};

WindowTest windowTestOf(const GuardRule& rule) {
  WindowTest test;
  test.offset = rule.windowOffset;
  test.length = rule.windowLength;
  for (std::size_t k = 0; k < rule.pieces.size(); ++k) {
    char bytes[8] = {};
    std::memcpy(bytes, rule.pieces[k].data(), rule.pieces[k].size());
    test.piece[k] = headOf(bytes, rule.pieces[k].size());
    test.pieceLength[k] = rule.pieces[k].size();
  }
  test.hasFour = !rule.fourCharacterPiece.empty();
  if (test.hasFour) test.four = headOf((std::string(rule.fourCharacterPiece) + "    ").data(), 4);
  return test;
}

const std::array<WindowTest, kGuardRules.size()> kWindowTests = [] {
  std::array<WindowTest, kGuardRules.size()> made{};
  for (std::size_t row = 0; row < kGuardRules.size(); ++row) made[row] = windowTestOf(kGuardRules[row]);
  return made;
}();

// Whether a row's trigger holds for its window in the occurrence at
// `start` of a line that has eight bytes after it that may be read.
inline bool windowTriggers(const WindowTest& test, const unsigned char* line, std::size_t size, std::size_t start) {
  const std::size_t from = start + test.offset;
  if (from >= size) return false;  // an empty window equals no piece
  const std::size_t length = std::min(test.length, size - from);
  const std::uint64_t bytes = headOf(line + from, 8);
  const std::uint64_t window = bytes & lowBytes(length);
  if (test.hasFour && length >= 4 && (bytes & lowBytes(4)) == test.four) return true;
  for (std::size_t k = 0; k < 3; ++k) {
    if (test.pieceLength[k] == length && test.piece[k] == window) return true;
  }
  return false;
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

// The pair of bytes at `bytes` as one 16-bit value: the index of the scan's
// tables, read with one load.
std::uint16_t pairKey(const void* bytes) {
  std::uint16_t key;
  std::memcpy(&key, bytes, sizeof key);
  return key;
}

// Adds to `before` and `after` the bytes that, right before or right after
// `foreign` put into a line, can complete an occurrence of `word` that
// overlaps it, and gives true when `foreign` holds `word` itself, or is
// empty and so lets any two bytes meet.
bool noteSeams(std::string_view foreign, std::string_view word, std::uint64_t (&before)[4],
               std::uint64_t (&after)[4]) {
  if (foreign.empty() || foreign.find(word) != npos) return true;
  // Each overlap is compared only where its first or last bytes agree: it
  // is worked out for every pair of entries.
  const char first = foreign.front();
  const char last = foreign.back();
  for (std::size_t m = 1; m < word.size() && m <= foreign.size(); ++m) {
    if (word[word.size() - m] == first && word.substr(word.size() - m) == foreign.substr(0, m)) {
      setByte(before, static_cast<unsigned char>(word[word.size() - m - 1]));
    }
    if (word[m - 1] == last && word.substr(0, m) == foreign.substr(foreign.size() - m)) {
      setByte(after, static_cast<unsigned char>(word[m]));
    }
  }
  for (std::size_t p = 1; p + foreign.size() <= word.size(); ++p) {
    if (word[p] == first && word.substr(p, foreign.size()) == foreign) {
      setByte(before, static_cast<unsigned char>(word[p - 1]));
    }
  }
  return false;
}

// The byte right before and right after a foreign word put into a line,
// or -1 where the line ends.
struct Neighbours {
  int before;
  int after;
};

Neighbours neighboursOf(std::string_view line, std::size_t position, std::size_t length) {
  const std::size_t end = position + length;
  return {position > 0 ? static_cast<unsigned char>(line[position - 1]) : -1,
          end < line.size() ? static_cast<unsigned char>(line[end]) : -1};
}

// The same for a foreign word put in at `position` of a gap buffer whose
// gap it ends at.
Neighbours neighboursAtGap(const std::vector<char>& buffer, std::size_t gapEnd, std::size_t position) {
  return {position > 0 ? static_cast<unsigned char>(buffer[position - 1]) : -1,
          gapEnd < buffer.size() ? static_cast<unsigned char>(buffer[gapEnd]) : -1};
}

// Whether a word that the seams allow may have formed around a foreign
// word with these neighbours.
inline bool seamMayForm(bool always, const std::uint64_t (&before)[4], const std::uint64_t (&after)[4],
                        Neighbours around) {
  return always || (around.before >= 0 && hasByte(before, static_cast<unsigned char>(around.before))) ||
         (around.after >= 0 && hasByte(after, static_cast<unsigned char>(around.after)));
}

// One bit for each of the pairs that start at `bytes + J`: whether it is a
// key (`isKey` holds 1 for a key pair, else 0, at its pair, or at twice
// its pair when `Stride` is 2).
template <std::size_t Stride = 1, std::size_t... J>
inline std::uint64_t keyPairsAt(const std::uint8_t* isKey, const unsigned char* bytes, std::index_sequence<J...>) {
  return ((std::uint64_t{isKey[Stride * std::size_t{pairKey(bytes + J)}]} << J) | ...);
}

// A key's rank in keyCells_ from this one on: the rank is in keyIndex_.
constexpr std::size_t kRankInIndex = 255;

// Lines up to this long are built in one pass when their words allow it
// (see buildShort), else rewritten in place in the caller's string,
// while the working line stays within kLongLine; each replacement moves
// the rest of the line, which for a short line costs less than keeping a
// gap. Longer lines go through the gap buffer, whose work stays linear
// however many occurrences a line holds.
constexpr std::size_t kShortLine = 256;
constexpr std::size_t kLongLine = LineTranslator::kMostInPlace;
static_assert(LineTranslator::kInPlaceSlack >= 16, "pieces are copied sixteen bytes at a time");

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
    const GuardRule* rule = guardRuleFor(pair.english);
    entry.guardRule = rule != nullptr ? static_cast<int>(rule - kGuardRules.data()) : -1;
    entry.guardOnOwnWord = entry.guardRule >= 0 &&
                           kGuardRules[static_cast<std::size_t>(entry.guardRule)].guardWord == pair.english;
    entry.buildsAlone = !entry.searchesOnward && (entry.guardRule < 0 || entry.guardOnOwnWord ||
                                                  kGuardRules[static_cast<std::size_t>(entry.guardRule)].windowLength == 0);
    entries_.push_back(std::move(entry));
  }

  // File each word under its rarest pair: the one fewest words hold. The
  // pairs are counted in keyCells_, two bytes for each, before it takes
  // the keys.
  keyCells_.assign(2 * 65536, 0);
  const auto countAt = [this](std::uint16_t pair) { return keyCells_.data() + 2 * std::size_t{pair}; };
  const auto holders = [&countAt](std::uint16_t pair) {
    std::uint16_t count;
    std::memcpy(&count, countAt(pair), sizeof count);
    return count;
  };
  for (const Entry& entry : entries_) {
    const std::string_view word = entry.english;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      const std::uint16_t pair = pairKey(word.data() + i);
      const auto count = static_cast<std::uint16_t>(holders(pair) + 1);
      std::memcpy(countAt(pair), &count, sizeof count);
    }
  }
  std::vector<Probe> filed;
  std::vector<std::size_t> slices;  // per probe: its byte (0 to 255), or 256 + its key pair
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const std::string_view word = entries_[index].english;
    std::size_t keyOffset = 0;
    std::size_t slice = static_cast<unsigned char>(word[0]);
    if (word.size() >= 2) {
      for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (holders(pairKey(word.data() + i)) < holders(pairKey(word.data() + keyOffset))) keyOffset = i;
      }
      slice = 256 + pairKey(word.data() + keyOffset);
    } else {
      byteWords_ = true;
    }
    // The sixteen bytes around the key pair, eight before it, and which of
    // them the word fills.
    char around[16] = {};
    char filled[16] = {};
    for (std::size_t k = 0; k < word.size(); ++k) {
      const std::size_t at = 8 + k - keyOffset;  // may wrap: then out of the window
      if (at < 16) {
        around[at] = word[k];
        filled[at] = '\xFF';
      }
    }
    Probe probe{static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(keyOffset),
                static_cast<std::uint16_t>(words_.size()), static_cast<std::uint16_t>(word.size()),
                headOf(around, 8), headOf(filled, 8), headOf(around + 8, 8), headOf(filled + 8, 8),
                keyOffset <= 8 && word.size() <= keyOffset + 8};
    filed.push_back(probe);
    words_ += word;
    slices.push_back(slice);
  }
  // Slices 0 to 255 are bytes, then come the key pairs in the order of
  // their values, ranked from 1; each slice keeps table order.
  std::vector<std::uint16_t> keyList;
  for (const std::size_t slice : slices) {
    if (slice >= 256) keyList.push_back(static_cast<std::uint16_t>(slice - 256));
  }
  std::sort(keyList.begin(), keyList.end());
  keyList.erase(std::unique(keyList.begin(), keyList.end()), keyList.end());
  const auto keys = static_cast<std::uint16_t>(keyList.size());
  std::memset(keyCells_.data(), 0, keyCells_.size());
  if (keys >= kRankInIndex) keyIndex_.assign(65536, 0);  // ranks from 255 on are kept there
  for (std::size_t k = 0; k < keyList.size(); ++k) {
    const std::size_t key = keyList[k];
    keyCells_[2 * key] = 1;
    keyCells_[2 * key + 1] = static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, kRankInIndex));
    if (!keyIndex_.empty()) keyIndex_[key] = static_cast<std::uint16_t>(k + 1);
  }
  for (std::size_t& slice : slices) {
    if (slice < 256) continue;
    const auto key = static_cast<std::uint16_t>(slice - 256);
    slice = 256 + static_cast<std::size_t>(std::lower_bound(keyList.begin(), keyList.end(), key) - keyList.begin());
  }
  std::vector<std::uint16_t> start(256 + keys + 1, 0);
  for (const std::size_t slice : slices) ++start[slice];
  sliceOffsets(start);
  probes_.resize(filed.size());
  std::vector<std::uint16_t> next(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < filed.size(); ++k) probes_[next[slices[k]]++] = filed[k];
  keyProbes_.assign(std::size_t{keys} + 1, 0);  // rank 0 is no key: no probes
  for (std::size_t k = 0; k < keys; ++k) {
    keyProbes_[k + 1] = std::uint32_t{start[256 + k]} | std::uint32_t{start[256 + k + 1]} << 16;
  }
  byteStart_.assign(start.begin(), start.begin() + 257);

  for (const Entry& entry : entries_) {
    if (entry.english.size() > std::numeric_limits<std::uint8_t>::max()) wordsMatchable_ = false;
    Brief brief;
    brief.foreign = static_cast<std::uint32_t>(foreignWords_.size());
    brief.foreignSize = static_cast<std::uint32_t>(entry.foreign.size());
    brief.englishSize = static_cast<std::uint32_t>(entry.english.size());
    const bool presence = entry.guardRule >= 0 && !entry.guardOnOwnWord;
    brief.flags = static_cast<std::uint8_t>((entry.buildsAlone ? kBuildsAlone : 0) | (entry.endsCall ? kEndsCall : 0) |
                                            (presence ? kPresenceGuard : 0));
    brief.ownGuard = entry.guardOnOwnWord ? static_cast<std::int8_t>(entry.guardRule) : std::int8_t{-1};
    briefs_.push_back(brief);
    foreignWords_ += entry.foreign;
  }
  foreignWords_.append(kBlockSlack, '\0');
  padded_.resize(kReadBefore + kShortLine + kReadSlack);

  pending_.assign(entries_.size(), 0);
  mark_.assign(entries_.size(), 0);
  firstAt_.assign(entries_.size(), 0);
  twice_.assign(entries_.size(), 0);
  seamSlot_.assign(entries_.size(), 0);
  seams_.reserve(entries_.size());  // never moved, so that the seams of two entries can be held at once

  // Every byte of every English word, by its value, for learnSeams.
  wordByteStart_.fill(0);
  for (const Entry& entry : entries_) {
    for (const char byte : entry.english) ++wordByteStart_[static_cast<unsigned char>(byte)];
  }
  std::uint32_t offset = 0;
  for (std::uint32_t& slot : wordByteStart_) offset += std::exchange(slot, offset);
  wordBytes_.resize(offset);
  std::array<std::uint32_t, 257> nextByte = wordByteStart_;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const std::string_view word = entries_[index].english;
    for (std::size_t at = 0; at < word.size(); ++at) {
      wordBytes_[nextByte[static_cast<unsigned char>(word[at])]++] = {static_cast<std::uint16_t>(index),
                                                                      static_cast<std::uint16_t>(at)};
    }
  }
  built_.resize(kLongLine + kBlockSlack);
}

// The seams of entry `index`, worked out on first use.
inline const LineTranslator::Seams& LineTranslator::seamsOf(std::size_t index) {
  if (seamSlot_[index] == 0) learnSeams(index);
  return seams_[seamSlot_[index] - 1];
}

// Only the entries whose words occur are tried; a line that holds none
// stays as it is.
inline bool LineTranslator::findCandidates(std::string_view line) {
  if (entries_.empty()) return false;
  if (++call_ == 0) {
    std::fill(mark_.begin(), mark_.end(), 0);
    call_ = 1;
  }
  pendingCount_ = 0;
  noteCandidates(line, 0);
  return pendingCount_ != 0;
}

// How a line is translated without rewriting it: Unchanged; Changed, the
// translation in built_; or Neither, its candidates found for
// translateCandidates.
LineTranslator::Built LineTranslator::translateWithoutRewriting(std::string_view line) {
  if (entries_.empty()) return Built::Unchanged;
  if (line.size() <= kShortText && !byteWords_) {
    const Built built = translateShort(line, built_.data());
    if (built != Built::Neither) return built;
  }
  if (!findCandidates(line)) return Built::Unchanged;
  return line.size() <= kShortLine ? buildFromCandidates(line) : Built::Neither;
}

void LineTranslator::translate(std::string& line) {
  switch (translateWithoutRewriting(line)) {
    case Built::Unchanged:
      return;
    case Built::Changed:
      line.assign(built_.data(), builtSize_);
      return;
    case Built::Neither:
      translateCandidates(line);
      return;
  }
}

std::string_view LineTranslator::translate(std::string_view line) {
  switch (translateWithoutRewriting(line)) {
    case Built::Unchanged:
      return line;
    case Built::Changed:
      return std::string_view(built_.data(), builtSize_);
    case Built::Neither:
      break;
  }
  working_.assign(line);
  translateCandidates(working_);
  return working_;
}

std::size_t LineTranslator::translateInto(std::string_view line, char* out) {
  if (entries_.empty() || byteWords_ || line.size() > kShortText) return kNotInPlace;
  const Built built = translateShort(line, out);
  return placed(built, line, out, inExpectedText(line));
}

// The size of a short line put at `out` as `built` says: its translation,
// built there, or the line itself, copied there sixteen bytes at a time
// when it may be read past its end (`readable`); kNotInPlace for Neither.
inline std::size_t LineTranslator::placed(Built built, std::string_view line, char* out, bool readable) const {
  switch (built) {
    case Built::Neither:
      return kNotInPlace;
    case Built::Changed:
      return builtSize_;
    case Built::Unchanged:
      break;
  }
  if (readable) {
    copyBlocks(out, line.data(), line.size());
  } else if (!line.empty()) {
    std::memcpy(out, line.data(), line.size());
  }
  return line.size();
}

// Not inlined into the pass: the loop is the hot part of a run, and keeps
// its values in registers of its own.
[[gnu::noinline]] LineTranslator::LinesInPlace LineTranslator::translateLinesInto(std::span<const std::string_view> lines,
                                                                std::string_view lineEnd, std::span<char> room) {
  LinesInPlace made;
  if (lineEnd.size() > kInPlaceSlack) {
    made.lineLeft = !lines.empty();
    return made;
  }
  // The end is copied sixteen bytes at a time too, from a copy with room
  // after it; the line's slack holds them.
  char end[kInPlaceSlack] = {};
  std::memcpy(end, lineEnd.data(), lineEnd.size());
  char* const out = room.data();
  const std::size_t roomPerLine = roomForALine(lineEnd);
  // The lines that lie in the text matched in order, each with room to be
  // read around, take their words from the matches straight on.
  const auto textAt = reinterpret_cast<std::uintptr_t>(expected_.data());
  const std::size_t readableTo = expected_.size() >= kReadSlack ? expected_.size() - kReadSlack : 0;
  const bool matched = textMatched_;
  std::size_t next = nextMatch_;
  std::size_t from = std::max(matchedTo_, kReadBefore);  // where the next line may start
  std::size_t size = 0;
  std::size_t done = 0;
  for (; done < lines.size() && room.size() - size >= roomPerLine; ++done) {
    const std::string_view line = lines[done];
    const std::size_t lineStart = reinterpret_cast<std::uintptr_t>(line.data()) - textAt;
    std::size_t built;
    if (matched && lineStart >= from && lineStart <= readableTo && readableTo - lineStart >= line.size() &&
        line.size() <= kShortText) {
      built = translateMatched(line, lineStart, next, out + size);
      from = lineStart + line.size();
    } else {
      nextMatch_ = next;
      matchedTo_ = from;
      built = translateInto(line, out + size);
      next = nextMatch_;
      from = std::max(matchedTo_, kReadBefore);
    }
    if (built == kNotInPlace) {
      made.lineLeft = true;
      break;
    }
    size += built;
    std::memcpy(out + size, end, sizeof end);
    size += lineEnd.size();
  }
  nextMatch_ = next;
  matchedTo_ = from;
  made.lines = done;
  made.size = size;
  return made;
}

// A short line of the text matched, which starts at `lineStart` there, at
// or after the end of the lines before, and may be read around: its words
// are the matches from `next` on that lie in it, and `next` moves past
// them.
[[gnu::always_inline]] inline std::size_t LineTranslator::translateMatched(std::string_view line, std::size_t lineStart,
                                                                          std::size_t& next, char* out) {
  Found found[kMostFound];
  std::size_t count = 0;
  if (!lineMatches(lineStart, lineStart + line.size(), next, found, count)) return kNotInPlace;
  return placed(count == 0 ? Built::Unchanged : buildFound(line, found, count, out), line, out, true);
}

// The words of the line from `lineStart` to `lineEnd` in the text matched:
// the matches from `next` on that lie in it, none of the line's lying
// before `next`, and `next` moves past them (the stops after the last end
// every look). False when they are more than kMostFound.
[[gnu::always_inline]] inline bool LineTranslator::lineMatches(std::size_t lineStart, std::size_t lineEnd,
                                                              std::size_t& next, Found* found,
                                                              std::size_t& count) const {
  const Match* const matches = matches_.data();
  while (matches[next].keyAt < lineStart) ++next;
  count = 0;
  if (matches[next].keyAt < lineEnd && matches[next + 1].keyAt >= lineEnd) {
    // The commonest line, with one word, without the loop.
    const Match& match = matches[next++];
    const std::size_t start = match.keyAt - match.keyOffset;
    if (start >= lineStart && start + match.length <= lineEnd) {
      found[count++] = {match.entry, static_cast<std::uint16_t>(start - lineStart)};
    }
  }
  for (; matches[next].keyAt < lineEnd; ++next) {
    const Match& match = matches[next];
    const std::size_t start = match.keyAt - match.keyOffset;
    if (start < lineStart || start + match.length > lineEnd) continue;  // reaches out of the line
    if (count == kMostFound) return false;
    found[count++] = {match.entry, static_cast<std::uint16_t>(start - lineStart)};
  }
  return true;
}

// The rank of a key pair: beside the byte that says it is a key, or for
// the ranks from kRankInIndex on, in keyIndex_.
inline std::size_t LineTranslator::rankOf(std::uint16_t pair) const {
  const std::size_t rank = keyCells_[2 * std::size_t{pair} + 1];
  return rank == kRankInIndex ? keyIndex_[pair] : rank;
}

void LineTranslator::expectLinesIn(std::string_view text) {
  expected_ = text;
  matchCount_ = 0;
  nextMatch_ = 0;
  matchedTo_ = 0;
  textMatched_ = false;
  if (text.size() >= 2 && text.size() <= kMostMatchedText && !entries_.empty() && !byteWords_ && wordsMatchable_) {
    matchText(text);
  }
}

// Checks every word of two bytes or more that may occur in `text`: first
// the key pairs of sixty-four positions, one bit each without a branch,
// then the words filed under each pair found, against the sixteen bytes
// around the pair. Calls onProbe(probe, at, there) for each word checked,
// `at` where its key pair lies and `there` whether it occurs there, in the
// order of their key pairs; stops when onProbe gives false.
template <class OnProbe>
void LineTranslator::checkWords(std::string_view text, OnProbe&& onProbe) const {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < 2) return;
  const std::size_t positions = size - 1;
  const std::uint8_t* const cells = keyCells_.data();
  const Probe* const probes = probes_.data();
  for (std::size_t base = 0; base < positions; base += 64) {
    std::uint64_t keys = 0;
    if (base + 64 <= positions) {
      keys = keyPairsAt<2>(cells, bytes + base, std::make_index_sequence<64>{});
    } else {
      for (std::size_t j = 0; base + j < positions; ++j) keys |= std::uint64_t{cells[2 * std::size_t{pairKey(bytes + base + j)}]} << j;
    }
    for (; keys != 0; keys &= keys - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(keys));
      // The sixteen bytes around the pair; near the ends of the text those
      // that are not there read as zero and belong to no word found. Away
      // from the ends, a word that lies within them lies within the text.
      std::uint64_t before;
      std::uint64_t from;
      const bool inside = at >= 8 && at + 8 <= size;
      if (inside) {
        before = headOf(bytes + at - 8, 8);
        from = headOf(bytes + at, 8);
      } else {
        unsigned char around[16] = {};
        for (std::size_t k = 0; k < 16; ++k) {
          if (at + k >= 8 && at + k - 8 < size) around[k] = bytes[at + k - 8];
        }
        before = headOf(around, 8);
        from = headOf(around + 8, 8);
      }
      const std::uint32_t range = keyProbes_[rankOf(pairKey(bytes + at))];
      // Every key has a word filed under it, most keys one.
      const Probe* const end = probes + (range >> 16);
      const Probe* next = probes + (range & 0xFFFF);
      do {
        const Probe& probe = *next;
        if (!(inside && probe.inWindows) && (probe.keyOffset > at || at - probe.keyOffset + probe.length > size)) {
          continue;
        }
        bool there = (((before & probe.beforeMask) ^ probe.before) | ((from & probe.fromMask) ^ probe.from)) == 0;
        if (!probe.inWindows) {
          there = there && sameBytes(bytes + at - probe.keyOffset, words_.data() + probe.word, probe.length);
        }
        if (!onProbe(probe, at, there)) return;
      } while (++next != end);
    }
  }
}

// Finds and writes down every occurrence of an English word in `text`.
// Gives up, leaving the text to be looked through line by line, when the
// text holds far more words than lines of program text do.
void LineTranslator::matchText(std::string_view text) {
  const std::size_t most = kMostMatches;
  if (matches_.size() <= most + 1) matches_.resize(most + 2);  // kept from text to text; two past the most are written
  Match* const matches = matches_.data();
  std::size_t count = 0;
  checkWords(text, [&](const Probe& probe, std::size_t at, bool there) {
    matches[count] = {static_cast<std::uint32_t>(at), probe.entry, static_cast<std::uint8_t>(probe.keyOffset),
                      static_cast<std::uint8_t>(probe.length)};
    count += there;  // without a branch: a word not there is written over
    return count <= most;
  });
  if (count > most) return;  // not the text of short lines: left to them
  // Two stops past the last, so that a line may look at the next two.
  matches[count] = matches[count + 1] = {std::numeric_limits<std::uint32_t>::max(), 0, 0, 0};
  matchCount_ = count;
  textMatched_ = true;
}

// The words of a short line that lies in the text matched, from its
// matches, in the order of their key pairs.
inline LineTranslator::Taken LineTranslator::takeMatches(std::string_view line, Found* found, std::size_t& count) {
  const char* const begin = expected_.data();
  const std::less_equal<const char*> notAfter;
  if (!textMatched_ || !notAfter(begin, line.data()) || !notAfter(line.data() + line.size(), begin + expected_.size())) {
    return Taken::NotInText;
  }
  const auto lineStart = static_cast<std::size_t>(line.data() - begin);
  const std::size_t lineEnd = lineStart + line.size();
  std::size_t next = nextMatch_;
  if (lineStart < matchedTo_) {
    // A line before the last one: its matches are looked up again.
    const Match* const matches = matches_.data();
    next = static_cast<std::size_t>(std::partition_point(matches, matches + matchCount_,
                                                         [&](const Match& m) { return m.keyAt < lineStart; }) -
                                    matches);
  }
  if (!lineMatches(lineStart, lineEnd, next, found, count)) return Taken::TooMany;
  nextMatch_ = next;
  matchedTo_ = lineEnd;
  return Taken::Done;
}

// Whether the line lies in the text expected with kReadBefore bytes before
// it and kReadSlack after it.
inline bool LineTranslator::inExpectedText(std::string_view line) const {
  const char* const begin = expected_.data();
  const char* const end = begin + expected_.size();
  const std::less_equal<const char*> notAfter;
  return notAfter(begin, line.data()) && notAfter(line.data(), end) &&
         static_cast<std::size_t>(line.data() - begin) >= kReadBefore &&
         static_cast<std::size_t>(end - line.data()) >= line.size() + kReadSlack;
}

// The line itself when the kReadBefore bytes before it and the kReadSlack
// bytes after it may be read too (it lies in the text expected), else a
// copy of it with that room around it.
inline std::string_view LineTranslator::readable(std::string_view line) {
  if (inExpectedText(line)) return line;
  char* const copy = padded_.data() + kReadBefore;
  if (!line.empty()) std::memcpy(copy, line.data(), line.size());
  return std::string_view(copy, line.size());
}

// The words of a line of at most kShortText bytes, in the order of their
// key pairs, found by a look of its own; false when there are more than
// kMostFound.
inline bool LineTranslator::findWords(std::string_view line, Found* found, std::size_t& count) const {
  count = 0;
  bool fits = true;
  checkWords(line, [&](const Probe& probe, std::size_t at, bool there) {
    if (!there) return true;
    fits = count < kMostFound;
    if (fits) found[count++] = {probe.entry, static_cast<std::uint16_t>(at - probe.keyOffset)};
    return fits;
  });
  return fits;
}

// The words of a line of at most kShortText bytes, taken from the matches
// of the text when it lies there, else found by a look of its own, kept in
// a small array in table order instead of the candidate lists; Neither
// when some word occurs twice or the array overflows.
[[gnu::always_inline]] inline LineTranslator::Built LineTranslator::translateShort(std::string_view given, char* out) {
  if (given.size() < 2) return Built::Unchanged;
  Found found[kMostFound];
  std::size_t count = 0;
  const Taken taken = takeMatches(given, found, count);
  if (taken == Taken::TooMany) return Built::Neither;
  if (taken == Taken::Done && count == 0) return Built::Unchanged;
  if (taken == Taken::NotInText && !findWords(given, found, count)) return Built::Neither;
  if (count == 0) return Built::Unchanged;
  return buildFound(readable(given), found, count, out);
}

// A short line built from its words, `count` of them (one or more) in
// `found` in any order; the line may be read around (see readable).
[[gnu::always_inline]] inline LineTranslator::Built LineTranslator::buildFound(std::string_view line, Found* found,
                                                                              std::size_t count, char* out) {
  if (count == 1) return buildOne(line, found[0], out);
  if (count == 2) {
    // In table order; an entry found twice leaves the line to the general way.
    if (found[0].entry == found[1].entry) return Built::Neither;
    const bool inOrder = found[0].entry < found[1].entry;
    Built built;
    if (buildTwo(line, found[inOrder ? 0 : 1], found[inOrder ? 1 : 0], out, built)) return built;
    if (!inOrder) std::swap(found[0], found[1]);
    return buildShort(line, found, count, out);
  }
  for (std::size_t k = 1; k < count; ++k) {
    for (std::size_t at = k; at > 0 && found[at - 1].entry >= found[at].entry; --at) {
      if (found[at - 1].entry == found[at].entry) return Built::Neither;
      std::swap(found[at - 1], found[at]);
    }
  }
  return buildShort(line, found, count, out);
}

// The candidates of a line of at most kShortLine bytes, for buildShort.
LineTranslator::Built LineTranslator::buildFromCandidates(std::string_view line) {
  if (pendingCount_ > kMostFound) return Built::Neither;
  Found found[kMostFound];
  for (std::size_t k = 0; k < pendingCount_; ++k) {
    const std::size_t index = pending_[k];
    if (twice_[index] != 0) return Built::Neither;
    found[k] = {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(firstAt_[index])};
  }
  return buildShort(readable(line), found, pendingCount_, built_.data());
}

// The common short line, built in one pass into built_: every candidate's
// word occurs once (found holds each entry whose word occurs, in table
// order, with where it starts), and no replacement can form a word (the
// seams tell), so each entry in turn either replaces its one occurrence,
// finds it gone (an earlier entry's replacement covered part of it) or is
// stopped by its guard, whose window still holds the bytes of the given
// line. The pieces replaced are kept in the positions of the given line, in
// the order of their starts. Neither, with nothing built, for any other line.
// The line is the copy in padded_.
LineTranslator::Built LineTranslator::buildShort(std::string_view line, const Found* found, std::size_t candidates,
                                                 char* const out) {
  struct Piece {
    std::size_t start;
    std::size_t end;
    const Brief* brief;
  };
  Piece pieces[kMostFound];
  std::size_t count = 0;
  std::size_t size = line.size();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  const char* const foreignWords = foreignWords_.data();
  for (std::size_t k = 0; k < candidates; ++k) {
    const std::size_t index = found[k].entry;
    const Brief& brief = briefs_[index];
    if ((brief.flags & kBuildsAlone) == 0) return Built::Neither;
    const std::size_t start = found[k].start;
    const std::size_t end = start + brief.englishSize;
    std::size_t at = 0;  // where the piece would go
    while (at < count && pieces[at].start < start) ++at;
    const Piece* const previous = at > 0 ? &pieces[at - 1] : nullptr;
    const Piece* const next = at < count ? &pieces[at] : nullptr;
    if ((previous != nullptr && previous->end > start) || (next != nullptr && next->start < end)) {
      continue;  // no longer there
    }
    if (brief.ownGuard >= 0) {
      const WindowTest& test = kWindowTests[static_cast<std::size_t>(brief.ownGuard)];
      if (next != nullptr && next->start < start + test.offset + test.length) return Built::Neither;
      if (windowTriggers(test, bytes, line.size(), start)) continue;
    }
    if ((brief.flags & kPresenceGuard) != 0) {
      // Left to the general way when the guard word may be in the line as
      // it is now: in the given line, or formed by a word put in before.
      if (findWord(line, kPresenceGuardWord) != npos) return Built::Neither;
      for (std::size_t p = 0; p < count; ++p) {
        const Seams& earlier = seamsOf(static_cast<std::size_t>(pieces[p].brief - briefs_.data()));
        Neighbours around = neighboursOf(line, pieces[p].start, pieces[p].end - pieces[p].start);
        if (p > 0 && pieces[p - 1].end == pieces[p].start) {
          around.before = static_cast<unsigned char>(
              foreignWords[pieces[p - 1].brief->foreign + pieces[p - 1].brief->foreignSize - 1]);
        }
        if (p + 1 < count && pieces[p + 1].start == pieces[p].end) {
          around.after = static_cast<unsigned char>(foreignWords[pieces[p + 1].brief->foreign]);
        }
        if (seamMayForm(earlier.guardAlways, earlier.guardBefore, earlier.guardAfter, around)) return Built::Neither;
      }
    }
    size = size - brief.englishSize + brief.foreignSize;
    if (size > kLongLine) return Built::Neither;
    if ((brief.flags & kEndsCall) == 0) {
      const Seams& seams = seamsOf(index);
      if (seams.anyAlways) return Built::Neither;
      Neighbours around = neighboursOf(line, start, brief.englishSize);
      if (previous != nullptr && previous->end == start) {
        around.before = static_cast<unsigned char>(foreignWords[previous->brief->foreign + previous->brief->foreignSize - 1]);
      }
      if (next != nullptr && next->start == end) {
        around.after = static_cast<unsigned char>(foreignWords[next->brief->foreign]);
      }
      if (seamMayForm(false, seams.anyBefore, seams.anyAfter, around)) return Built::Neither;
    }
    pieces[count] = {start, end, &brief};
    for (std::size_t m = count; m > at; --m) std::swap(pieces[m - 1], pieces[m]);
    ++count;
    if ((brief.flags & kEndsCall) != 0) break;
  }
  if (count == 0) return Built::Unchanged;
  std::size_t from = 0;
  std::size_t to = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const Brief& brief = *pieces[p].brief;
    copyBlocks(out + to, line.data() + from, pieces[p].start - from);
    to += pieces[p].start - from;
    copyBlocks(out + to, foreignWords + brief.foreign, brief.foreignSize);
    to += brief.foreignSize;
    from = pieces[p].end;
  }
  copyBlocks(out + to, line.data() + from, line.size() - from);
  builtSize_ = size;
  return Built::Changed;
}

// buildShort for the commonest lines of two words, given in table order,
// neither of them ending the call or stopped by a guard word elsewhere in
// the line: one word within the other, the first replaced; or words apart,
// with a byte of the line between them. False, with nothing built, for any
// other line, which buildShort takes. The first word is replaced in the
// given line, so its window, if it has one, holds the given bytes; so does
// the second's as long as it stops short of the first word; and words
// apart have the given bytes on either side of their seams.
[[gnu::always_inline]] inline bool LineTranslator::buildTwo(std::string_view line, Found first, Found second,
                                                           char* const out, Built& built) {
  constexpr std::uint8_t kNotPlain = kPresenceGuard | kEndsCall;
  const Brief& a = briefs_[first.entry];
  const Brief& b = briefs_[second.entry];
  if ((a.flags & kBuildsAlone) == 0 || (b.flags & kBuildsAlone) == 0 || ((a.flags | b.flags) & kNotPlain) != 0) {
    return false;
  }
  const std::size_t size = line.size();
  const bool firstLeft = first.start < second.start;
  const Found left = firstLeft ? first : second;
  const Found right = firstLeft ? second : first;
  const Brief& l = firstLeft ? a : b;
  const Brief& r = firstLeft ? b : a;
  const std::size_t leftEnd = left.start + l.englishSize;
  const std::size_t rightEnd = right.start + r.englishSize;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(line.data());
  if (leftEnd > right.start) {
    // One word in the other, as "If" in "EndIf": once the first is
    // replaced, the second is no longer there.
    if (a.ownGuard >= 0 && windowTriggers(kWindowTests[static_cast<std::size_t>(a.ownGuard)], bytes, size, first.start)) {
      return false;  // the first stays, and the second decides
    }
    built = buildOne(line, first, out);
    return true;
  }
  if (leftEnd == right.start) return false;  // touching
  // The guards: the first word's on the given line; the second's only
  // while its window stays short of the first word.
  if (a.ownGuard >= 0) {
    const WindowTest& test = kWindowTests[static_cast<std::size_t>(a.ownGuard)];
    if (windowTriggers(test, bytes, size, first.start)) return false;
  }
  if (b.ownGuard >= 0) {
    const WindowTest& test = kWindowTests[static_cast<std::size_t>(b.ownGuard)];
    if (!firstLeft && first.start < second.start + test.offset + test.length) return false;
    if (windowTriggers(test, bytes, size, second.start)) return false;
  }
  // As buildShort counts it: after the first word, and after both.
  const std::size_t firstSize = size - a.englishSize + a.foreignSize;
  const std::size_t builtSize = firstSize - b.englishSize + b.foreignSize;
  if (firstSize > kLongLine || builtSize > kLongLine) {
    built = Built::Neither;
    return true;
  }
  // The seams, each with the given bytes around it: the words are apart.
  const Seams& leftSeams = seamsOf(left.entry);
  const Seams& rightSeams = seamsOf(right.entry);
  const bool forms = leftSeams.anyAlways || rightSeams.anyAlways ||
                     ((left.start > 0) & hasByte(leftSeams.anyBefore, bytes[left.start - (left.start > 0)])) ||
                     hasByte(leftSeams.anyAfter, bytes[leftEnd]) || hasByte(rightSeams.anyBefore, bytes[right.start - 1]) ||
                     ((rightEnd < size) & hasByte(rightSeams.anyAfter, bytes[rightEnd]));
  if (forms) {
    built = Built::Neither;
    return true;
  }
  const char* const foreignWords = foreignWords_.data();
  char* to = out;
  copyBlocks(to, line.data(), left.start);
  to += left.start;
  copyBlocks(to, foreignWords + l.foreign, l.foreignSize);
  to += l.foreignSize;
  copyBlocks(to, line.data() + leftEnd, right.start - leftEnd);
  to += right.start - leftEnd;
  copyBlocks(to, foreignWords + r.foreign, r.foreignSize);
  to += r.foreignSize;
  copyBlocks(to, line.data() + rightEnd, size - rightEnd);
  builtSize_ = builtSize;
  built = Built::Changed;
  return true;
}

// buildShort for the commonest line, which holds one word of the table.
[[gnu::always_inline]] inline LineTranslator::Built LineTranslator::buildOne(std::string_view line, Found found,
                                                                            char* const out) {
  const Brief& brief = briefs_[found.entry];
  if ((brief.flags & kBuildsAlone) == 0) return Built::Neither;
  const std::size_t start = found.start;
  const std::size_t end = start + brief.englishSize;
  const std::size_t size = line.size();
  if (brief.ownGuard >= 0 &&
      windowTriggers(kWindowTests[static_cast<std::size_t>(brief.ownGuard)],
                     reinterpret_cast<const unsigned char*>(line.data()), size, start)) {
    return Built::Unchanged;
  }
  if ((brief.flags & kPresenceGuard) != 0 && findWord(line, kPresenceGuardWord) != npos) return Built::Unchanged;
  const std::size_t builtSize = size - brief.englishSize + brief.foreignSize;
  if (builtSize > kLongLine) return Built::Neither;
  if ((brief.flags & kEndsCall) == 0) {
    // The bytes around the word are read whether or not they are there (the
    // line may be read past its end, and at its start the first byte stands
    // in), and only then is it asked whether they are.
    const Seams& seams = seamsOf(found.entry);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(line.data());
    const bool formsBefore = (start > 0) & hasByte(seams.anyBefore, bytes[start - (start > 0)]);
    const bool formsAfter = (end < size) & hasByte(seams.anyAfter, bytes[end]);
    if (seams.anyAlways | formsBefore | formsAfter) return Built::Neither;
  }
  copyBlocks(out, line.data(), start);
  copyBlocks(out + start, foreignWords_.data() + brief.foreign, brief.foreignSize);
  copyBlocks(out + start + brief.foreignSize, line.data() + end, size - end);
  builtSize_ = builtSize;
  return Built::Changed;
}

// Applies the candidates found in `line` to it, entry after entry.
void LineTranslator::translateCandidates(std::string& line) {
  // When an entry's replacements may have formed a later entry's word, the
  // line is searched again for the later entries.
  bool callEnded = false;
  std::size_t k = 0;
  bool carried = false;  // formsLater_ of the entry that moves on to the gap buffer
  if (line.size() <= kShortLine) {
    bool changed = false;  // until the first replacement, the scan's positions hold
    for (; k < pendingCount_; ++k) {
      const std::size_t index = pending_[k];
      const Entry& entry = entries_[index];
      if (entry.searchesOnward) break;  // its search onward is kept in the gap buffer
      bool grewLong = false;
      formsLater_ = false;
      const std::size_t replacements = changed ? translateInPlace(index, line, npos, false, callEnded, grewLong)
                                               : translateInPlace(index, line, firstAt_[index], twice_[index] == 0,
                                                                  callEnded, grewLong);
      if (grewLong) {
        carried = formsLater_;
        break;
      }
      if (replacements == 0) continue;
      if (callEnded) return;
      changed = true;
      if (formsLater_) noteCandidates(line, index + 1);
    }
    if (k == pendingCount_) return;
  }

  // The entry at k starts again on the working line as it is: it replaces
  // from the first occurrence left, which is what it would do next anyway.
  loadGap(line);
  for (; k < pendingCount_; ++k) {
    const std::size_t index = pending_[k];
    formsLater_ = carried;
    carried = false;
    translateEntry(index, callEnded);
    if (callEnded) break;
    if (formsLater_) noteCandidates(afterGap(), index + 1);
  }

  if (gapStart_ == 0) {
    line.assign(afterGap());  // the gap is back at the start unless "Texto" ended the call
  } else {
    line.assign(buffer_.data(), gapStart_);
    line.append(afterGap());
  }
}

// Replaces the entry's occurrences in `line` itself and gives the number
// of replacements made. The first occurrence is at `first` when the caller
// knows it, else it is searched for; `alone` tells that the line holds no
// other. Sets `grewLong`, and leaves the rest of the entry's work to the
// gap buffer, before a replacement that would make the line long or that
// would exceed the entry's budget.
//
// As in the gap buffer, the search after a replacement at q starts at
// q - length(E) + 1, the first place where the rebuilt line can hold an
// occurrence, or after the foreign word when its seams cannot have formed
// one; the occurrence found is then the first of the line. After the
// replacement of an occurrence that was alone, only the seams can have
// formed another.
std::size_t LineTranslator::translateInPlace(std::size_t index, std::string& line, std::size_t first, bool alone,
                                             bool& callEnded, bool& grewLong) {
  const Entry& entry = entries_[index];
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;
  std::size_t occurrence = first != npos ? first : findWord(line, english);
  if (occurrence == npos) return 0;

  const GuardRule* rule =
      entry.guardRule >= 0 ? &kGuardRules[static_cast<std::size_t>(entry.guardRule)] : nullptr;
  const std::size_t budget = kRescanFactor * (line.size() + kRescanSlack);
  std::size_t replacements = 0;
  for (;;) {
    if (rule != nullptr) {
      const std::size_t guard = entry.guardOnOwnWord ? occurrence : findWord(line, rule->guardWord);
      if (guard != npos && triggerHolds(*rule, pieceOf(line, guard + rule->windowOffset, rule->windowLength))) {
        break;
      }
    }
    if (line.size() - english.size() + foreign.size() > kLongLine || replacements >= budget) {
      grewLong = true;
      break;
    }
    line.replace(occurrence, english.size(), foreign);
    ++replacements;
    if (entry.endsCall) {
      callEnded = true;
      break;
    }
    const Seams& seams = seamsOf(index);
    const Neighbours around = neighboursOf(line, occurrence, foreign.size());
    if (!formsLater_) formsLater_ = seamMayForm(seams.always, seams.before, seams.after, around);
    std::size_t from = occurrence + foreign.size();
    if (seamMayForm(seams.ownAlways, seams.ownBefore, seams.ownAfter, around)) {
      from = occurrence + 1 >= english.size() ? occurrence + 1 - english.size() : 0;
    } else if (alone) {
      break;
    }
    alone = false;
    const std::size_t found = findWord(std::string_view(line).substr(from), english);
    if (found == npos) break;
    occurrence = from + found;
  }
  return replacements;
}

// Puts the working line into the gap buffer, the gap at its start.
void LineTranslator::loadGap(std::string_view line) {
  const std::size_t length = line.size();
  if (buffer_.size() < length + kGapSlack) buffer_.resize(std::max(length + kGapSlack, 2 * buffer_.size()));
  gapStart_ = 0;
  gapEnd_ = buffer_.size() - length;
  if (length != 0) std::memcpy(buffer_.data() + gapEnd_, line.data(), length);
}

// Replaces the entry's occurrences in the working line, which holds the gap
// at its start on entry and on return (unless the call ended); sets
// formsLater_ when a replacement may have formed a later entry's word.
//
// Without rescanning from the start of the line: when the first occurrence
// lies at q, no occurrence starts before q, and the replacement changes
// nothing before q, so in the rebuilt line no occurrence can start before
// q - length(E) + 1. The search goes on from there; the gap is moved there
// first, so everything that may still hold an occurrence lies after the gap.
// When the seams of the foreign word cannot have formed an occurrence, the
// search goes on after the foreign word, where the gap already is.
// The rows that guard the entry's own word inspect its first occurrence,
// which is the occurrence found; the other rows inspect the first
// occurrence of their guard word, kept current after every replacement by
// the same argument.
void LineTranslator::translateEntry(std::size_t index, bool& callEnded) {
  const Entry& entry = entries_[index];
  const std::string_view english = entry.english;
  const std::string_view foreign = entry.foreign;

  std::size_t found = findWord(afterGap(), english);
  if (found == npos) return;
  std::size_t occurrence = gapStart_ + found;
  const Seams& seams = seamsOf(index);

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
    if (entry.endsCall) {
      callEnded = true;
      return;
    }
    if (++replacements >= budget) onward = true;
    const Neighbours around = neighboursAtGap(buffer_, gapEnd_, occurrence);
    if (!formsLater_) formsLater_ = seamMayForm(seams.always, seams.before, seams.after, around);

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

    if (!onward && seamMayForm(seams.ownAlways, seams.ownBefore, seams.ownAfter, around)) {
      moveGapTo(occurrence + 1 >= english.size() ? occurrence + 1 - english.size() : 0);
    }
    found = findWord(afterGap(), english);
    if (found == npos) break;
    occurrence = gapStart_ + found;
  }
  moveGapTo(0);
}



// Makes `entry` a candidate unless its turn has passed or it already is
// one; pending_ stays in table order.
inline void LineTranslator::addCandidate(std::size_t entry, std::size_t position, std::size_t firstEntry) {
  if (entry < firstEntry) return;
  if (mark_[entry] == call_) {
    twice_[entry] = 1;
    return;
  }
  mark_[entry] = call_;
  firstAt_[entry] = position;
  twice_[entry] = 0;
  std::uint16_t* const pending = pending_.data();
  std::size_t k = pendingCount_++;
  for (; k > 0 && pending[k - 1] > entry; --k) pending[k] = pending[k - 1];
  pending[k] = static_cast<std::uint16_t>(entry);
}

// Makes candidates of the entries from `firstEntry` on whose English words
// occur in the text.
void LineTranslator::noteCandidates(std::string_view text, std::size_t firstEntry) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const Probe* const probes = probes_.data();
  if (byteWords_) {
    const std::uint16_t* const byteStart = byteStart_.data();
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t k = byteStart[bytes[i]]; k < byteStart[bytes[i] + 1]; ++k) {
        addCandidate(probes[k].entry, i, firstEntry);
      }
    }
  }
  checkWords(text, [&](const Probe& probe, std::size_t at, bool there) {
    if (there) addCandidate(probe.entry, at - probe.keyOffset, firstEntry);
    return true;
  });
}

// Works out the seams of entry `index`. The later entries' words that can
// meet its foreign word F are found through the bytes of the words: one
// whose suffix starts F, or that holds F after its first byte, holds F's
// first byte there; one whose prefix ends F holds F's last byte.
void LineTranslator::learnSeams(std::size_t index) {
  seamSlot_[index] = static_cast<std::uint16_t>(seams_.size() + 1);
  Seams& seams = seams_.emplace_back();
  const std::string_view foreign = entries_[index].foreign;
  if (foreign.empty()) {
    // An empty foreign word makes the two sides of the occurrence meet.
    seams.always = seams.ownAlways = seams.guardAlways = seams.anyAlways = true;
    return;
  }
  seams.always = holdsWordAfter(foreign, index);
  const auto byteAt = [this](char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return std::span(wordBytes_).subspan(wordByteStart_[b], wordByteStart_[b + 1] - wordByteStart_[b]);
  };
  for (const WordByte& at : byteAt(foreign.front())) {
    if (at.entry <= index || at.at == 0) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::string_view rest = word.substr(at.at);
    if (rest.size() <= foreign.size() ? foreign.starts_with(rest) : rest.starts_with(foreign)) {
      setByte(seams.before, static_cast<unsigned char>(word[at.at - 1]));
    }
  }
  for (const WordByte& at : byteAt(foreign.back())) {
    if (at.entry <= index) continue;
    const std::string_view word = entries_[at.entry].english;
    const std::size_t overlap = std::size_t{at.at} + 1;
    if (overlap < word.size() && overlap <= foreign.size() && foreign.ends_with(word.substr(0, overlap))) {
      setByte(seams.after, static_cast<unsigned char>(word[overlap]));
    }
  }
  seams.ownAlways = noteSeams(foreign, entries_[index].english, seams.ownBefore, seams.ownAfter);
  seams.guardAlways = noteSeams(foreign, kPresenceGuardWord, seams.guardBefore, seams.guardAfter);
  seams.anyAlways = seams.always || seams.ownAlways;
  for (std::size_t k = 0; k < 4; ++k) {
    seams.anyBefore[k] = seams.before[k] | seams.ownBefore[k];
    seams.anyAfter[k] = seams.after[k] | seams.ownAfter[k];
  }
}

// Whether `text` holds the English word of an entry after `index`.
bool LineTranslator::holdsWordAfter(std::string_view text, std::size_t index) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (byteWords_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (std::size_t k = byteStart_[bytes[i]]; k < byteStart_[bytes[i] + 1]; ++k) {
        if (probes_[k].entry > index) return true;
      }
    }
  }
  bool held = false;
  checkWords(text, [&](const Probe& probe, std::size_t, bool there) {
    held = there && probe.entry > index;
    return !held;
  });
  return held;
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
