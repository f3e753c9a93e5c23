// The word index and the matches of a buffer of lines.
#include "conversion/word_index.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace wordswap {

namespace {

// A buffer is looked through at once only up to this size (a buffer of
// program lines is 64 KiB), and for at most this many matches, which
// bounds the memory they take; a buffer beyond either is left to its lines.
constexpr std::size_t kMostMatchedText = 1 << 18;
constexpr std::size_t kMostMatches = 1 << 14;

// The pair of `word` fewest words hold, by its offset in the word; the
// counts of the pairs are in `cells`, two bytes for each.
std::size_t rarestPair(std::string_view word, const std::uint8_t* cells) {
  const auto holders = [cells](std::size_t at, std::string_view in) {
    std::uint16_t count;
    std::memcpy(&count, cells + 2 * std::size_t{pairKey(in.data() + at)}, sizeof count);
    return count;
  };
  std::size_t keyOffset = 0;
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    if (holders(i, word) < holders(keyOffset, word)) keyOffset = i;
  }
  return keyOffset;
}

// The probe of `word` filed under its pair at `keyOffset`: the sixteen
// bytes around the key pair, eight before it, and which of them the word
// fills.
WordIndex::Probe probeOf(std::size_t entry, std::string_view word, std::size_t keyOffset, std::size_t wordAt) {
  char around[16] = {};
  char filled[16] = {};
  for (std::size_t k = 0; k < word.size(); ++k) {
    const std::size_t at = 8 + k - keyOffset;  // may wrap: then out of the window
    if (at < 16) {
      around[at] = word[k];
      filled[at] = '\xFF';
    }
  }
  return {static_cast<std::uint16_t>(entry), static_cast<std::uint16_t>(keyOffset),
          static_cast<std::uint16_t>(wordAt), static_cast<std::uint16_t>(word.size()),
          headOf(around, 8), headOf(filled, 8), headOf(around + 8, 8), headOf(filled + 8, 8),
          keyOffset <= 8 && word.size() <= keyOffset + 8};
}

}  // namespace

WordIndex::WordIndex(const std::vector<TranslatorEntry>& entries) { fileWords(entries); }

// Files each word under its rarest pair. The pairs are counted in
// keyCells_ itself, two bytes for each, before it takes the keys.
void WordIndex::fileWords(const std::vector<TranslatorEntry>& entries) {
  keyCells_.reset(static_cast<std::uint8_t*>(std::calloc(kKeyCellsSize, 1)));
  if (!keyCells_) throw std::bad_alloc();
  for (const TranslatorEntry& entry : entries) {
    const std::string_view word = entry.english;
    if (word.size() > std::numeric_limits<std::uint8_t>::max()) wordsFitMatches_ = false;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      std::uint8_t* const cell = keyCells_.get() + 2 * std::size_t{pairKey(word.data() + i)};
      std::uint16_t count;
      std::memcpy(&count, cell, sizeof count);
      ++count;
      std::memcpy(cell, &count, sizeof count);
    }
  }
  std::vector<std::uint16_t> keyOffsets;
  std::vector<std::size_t> slices;  // per entry: its byte (0 to 255), or 256 + its key pair
  keyOffsets.reserve(entries.size());
  slices.reserve(entries.size());
  std::size_t wordBytes = 0;
  for (const TranslatorEntry& entry : entries) wordBytes += entry.english.size();
  words_.reserve(wordBytes);
  for (const TranslatorEntry& entry : entries) {
    const std::string_view word = entry.english;
    const std::size_t keyOffset = word.size() >= 2 ? rarestPair(word, keyCells_.get()) : 0;
    byteWords_ = byteWords_ || word.size() < 2;
    keyOffsets.push_back(static_cast<std::uint16_t>(keyOffset));
    words_ += word;
    slices.push_back(word.size() >= 2 ? 256 + std::size_t{pairKey(word.data() + keyOffset)}
                                      : std::size_t{static_cast<unsigned char>(word[0])});
  }
  // The counts go.
  for (const TranslatorEntry& entry : entries) {
    for (std::size_t i = 0; i + 1 < entry.english.size(); ++i) {
      std::memset(keyCells_.get() + 2 * std::size_t{pairKey(entry.english.data() + i)}, 0, 2);
    }
  }
  rankKeys(entries, keyOffsets, slices);
}

// Slices 0 to 255 are bytes, then come the key pairs in the order of their
// values, ranked from 1; each slice keeps table order.
void WordIndex::rankKeys(const std::vector<TranslatorEntry>& entries, const std::vector<std::uint16_t>& keyOffsets,
                         std::vector<std::size_t>& slices) {
  std::vector<std::uint16_t> keyList;
  for (const std::size_t slice : slices) {
    if (slice >= 256) keyList.push_back(static_cast<std::uint16_t>(slice - 256));
  }
  std::sort(keyList.begin(), keyList.end());
  keyList.erase(std::unique(keyList.begin(), keyList.end()), keyList.end());
  const std::size_t keys = keyList.size();
  for (std::size_t k = 0; k < keys; ++k) {
    const std::size_t key = keyList[k];
    keyCells_[2 * key] = 1;
    keyCells_[2 * key + 1] = static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, kLateRank));
  }
  if (keys >= kLateRank) lateKeys_.assign(keyList.begin() + (kLateRank - 1), keyList.end());
  for (std::size_t& slice : slices) {
    if (slice < 256) continue;
    const auto key = static_cast<std::uint16_t>(slice - 256);
    slice = 256 + static_cast<std::size_t>(std::lower_bound(keyList.begin(), keyList.end(), key) - keyList.begin());
  }
  // Counts of probes per slice into the offsets of the slices.
  std::vector<std::uint16_t> start(256 + keys + 1, 0);
  for (const std::size_t slice : slices) ++start[slice];
  std::uint16_t offset = 0;
  for (std::uint16_t& slot : start) offset = static_cast<std::uint16_t>(offset + std::exchange(slot, offset));
  probes_.resize(entries.size());
  std::vector<std::uint16_t> next(start.begin(), start.end() - 1);
  for (std::size_t k = 0, wordAt = 0; k < entries.size(); wordAt += entries[k++].english.size()) {
    probes_[next[slices[k]]++] = probeOf(k, entries[k].english, keyOffsets[k], wordAt);
  }
  keyProbes_.assign(keys + 1, 0);  // rank 0 is no key: no probes
  for (std::size_t k = 0; k < keys; ++k) {
    keyProbes_[k + 1] = std::uint32_t{start[256 + k]} | std::uint32_t{start[256 + k + 1]} << 16;
  }
  byteStart_.assign(start.begin(), start.begin() + 257);
}

std::size_t WordIndex::lateRankOf(std::uint16_t pair) const {
  return kLateRank + static_cast<std::size_t>(std::lower_bound(lateKeys_.begin(), lateKeys_.end(), pair) - lateKeys_.begin());
}

bool WordIndex::findWords(std::string_view line, WordAt* found, std::size_t& count) const {
  count = 0;
  bool fits = true;
  checkWords(line, [&](const Probe& probe, std::size_t at, bool there) {
    if (!there) return true;
    fits = count < kMostWordsAt;
    if (fits) found[count++] = {probe.entry, static_cast<std::uint16_t>(at - probe.keyOffset)};
    return fits;
  });
  return fits;
}

bool WordIndex::holdsWordAfter(std::string_view text, std::size_t entry) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (byteWords_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (std::size_t k = byteStart_[bytes[i]]; k < byteStart_[bytes[i] + 1]; ++k) {
        if (probes_[k].entry > entry) return true;
      }
    }
  }
  bool held = false;
  checkWords(text, [&](const Probe& probe, std::size_t, bool there) {
    held = there && probe.entry > entry;
    return !held;
  });
  return held;
}

void BufferMatches::match(const WordIndex& index, std::string_view text) {
  text_ = text;
  count_ = 0;
  matched_ = false;
  if (text.size() < 2 || text.size() > kMostMatchedText || index.empty() || index.hasByteWords() ||
      !index.wordsFitMatches()) {
    return;
  }
  if (!matches_) matches_.reset(new Match[kMostMatches + 2]);  // two past the most are written
  Match* const matches = matches_.get();
  std::size_t count = 0;
  index.checkWords(text, [&](const WordIndex::Probe& probe, std::size_t at, bool there) {
    matches[count] = {static_cast<std::uint32_t>(at), probe.entry, static_cast<std::uint8_t>(probe.keyOffset),
                      static_cast<std::uint8_t>(probe.length)};
    count += there;  // without a branch: a word not there is written over
    return count <= kMostMatches;
  });
  if (count > kMostMatches) return;  // not the text of program lines: left to them
  // Two stops past the last, so that a line may look at the next two.
  matches[count] = matches[count + 1] = {std::numeric_limits<std::uint32_t>::max(), 0, 0, 0};
  count_ = count;
  matched_ = true;
}

bool BufferMatches::lineWords(std::size_t lineStart, std::size_t lineEnd, std::size_t& next, WordAt* found,
                              std::size_t& count) const {
  const Match* const matches = matches_.get();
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
    if (count == kMostWordsAt) return false;
    found[count++] = {match.entry, static_cast<std::uint16_t>(start - lineStart)};
  }
  return true;
}

BufferMatches::Lookup BufferMatches::wordsOf(std::string_view line, Cursor& cursor, WordAt* found,
                                             std::size_t& count) const {
  const char* const begin = text_.data();
  const std::less_equal<const char*> notAfter;
  if (!matched_ || !notAfter(begin, line.data()) || !notAfter(line.data() + line.size(), begin + text_.size())) {
    return Lookup::NotInText;
  }
  const auto lineStart = static_cast<std::size_t>(line.data() - begin);
  const std::size_t lineEnd = lineStart + line.size();
  std::size_t next = cursor.next;
  if (lineStart < cursor.lineEnd) {
    // A line before the last one: its matches are looked up again.
    const Match* const matches = matches_.get();
    next = static_cast<std::size_t>(
        std::partition_point(matches, matches + count_, [&](const Match& m) { return m.keyAt < lineStart; }) -
        matches);
  }
  if (!lineWords(lineStart, lineEnd, next, found, count)) return Lookup::TooMany;
  cursor = {next, lineEnd};
  return Lookup::Found;
}

}  // namespace wordswap
