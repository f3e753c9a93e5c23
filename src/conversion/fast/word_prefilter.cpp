// The prefilter's filing of the words, and its looks through a line.
#include "conversion/fast/word_prefilter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace wordswap {

namespace {

// The pair of `word` that fewest words hold, by its offset in the word;
// the counts of the pairs are in `cells`, two bytes for each.
std::size_t rarestPair(std::string_view word, const std::uint8_t* cells) {
  const auto holders = [cells](std::size_t at, std::string_view in) {
    std::uint16_t count;
    std::memcpy(&count, cells + 2 * std::size_t{pairAt(in.data() + at)}, sizeof count);
    return count;
  };
  std::size_t pairOffset = 0;
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    if (holders(i, word) < holders(pairOffset, word)) pairOffset = i;
  }
  return pairOffset;
}

// `word` filed under its pair at `pairOffset`: the value and mask of the
// bytes it fills among the sixteen around the pair, eight before it.
WordPrefilter::FiledWord filedWordOf(std::size_t entry, std::string_view word, std::size_t pairOffset,
                                     std::size_t wordAt) {
  char around[16] = {};
  char filled[16] = {};
  for (std::size_t k = 0; k < word.size(); ++k) {
    const std::size_t at = 8 + k - pairOffset;  // may wrap: then out of the sixteen
    if (at < 16) {
      around[at] = word[k];
      filled[at] = '\xFF';
    }
  }
  return {static_cast<std::uint16_t>(entry), static_cast<std::uint16_t>(pairOffset),
          static_cast<std::uint16_t>(wordAt), static_cast<std::uint16_t>(word.size()),
          headOf(around, 8), headOf(filled, 8), headOf(around + 8, 8), headOf(filled + 8, 8),
          pairOffset <= 8 && word.size() <= pairOffset + 8};
}

}  // namespace

WordPrefilter::WordPrefilter(std::span<const Entry> entries) { fileWords(entries); }

// Files each word under its rarest pair. The pairs are counted in
// pairCells_ itself, two bytes for each, before it takes the flags.
void WordPrefilter::fileWords(std::span<const Entry> entries) {
  pairCells_.reset(static_cast<std::uint8_t*>(std::calloc(kPairCellsSize, 1)));
  if (!pairCells_) throw std::bad_alloc();
  for (const Entry& entry : entries) {
    const std::string_view word = entry.english;
    if (word.size() > std::numeric_limits<std::uint8_t>::max()) wordsFitMatches_ = false;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      std::uint8_t* const cell = pairCells_.get() + 2 * std::size_t{pairAt(word.data() + i)};
      std::uint16_t count;
      std::memcpy(&count, cell, sizeof count);
      ++count;
      std::memcpy(cell, &count, sizeof count);
    }
  }
  std::vector<std::uint16_t> pairOffsets;
  std::vector<std::size_t> groups;  // per entry: its byte (0 to 255), or 256 + its pair
  pairOffsets.reserve(entries.size());
  groups.reserve(entries.size());
  std::size_t wordBytes = 0;
  for (const Entry& entry : entries) wordBytes += entry.english.size();
  words_.reserve(wordBytes);
  for (const Entry& entry : entries) {
    const std::string_view word = entry.english;
    const std::size_t pairOffset = word.size() >= 2 ? rarestPair(word, pairCells_.get()) : 0;
    byteWords_ = byteWords_ || word.size() < 2;
    pairOffsets.push_back(static_cast<std::uint16_t>(pairOffset));
    words_ += word;
    groups.push_back(word.size() >= 2 ? 256 + std::size_t{pairAt(word.data() + pairOffset)}
                                      : std::size_t{static_cast<unsigned char>(word[0])});
  }
  // The counts go.
  for (const Entry& entry : entries) {
    for (std::size_t i = 0; i + 1 < entry.english.size(); ++i) {
      std::memset(pairCells_.get() + 2 * std::size_t{pairAt(entry.english.data() + i)}, 0, 2);
    }
  }
  fillSlots(entries, pairOffsets, groups);
}

// The words are kept in groups: groups 0 to 255 are the one-byte words by
// their byte, then come the pairs filed, in the order of their values,
// each with its slot from 1; each group keeps table order.
void WordPrefilter::fillSlots(std::span<const Entry> entries, const std::vector<std::uint16_t>& pairOffsets,
                              std::vector<std::size_t>& groups) {
  std::vector<std::uint16_t> pairs;
  for (const std::size_t group : groups) {
    if (group >= 256) pairs.push_back(static_cast<std::uint16_t>(group - 256));
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  const std::size_t pairCount = pairs.size();
  for (std::size_t k = 0; k < pairCount; ++k) {
    const std::size_t pair = pairs[k];
    pairCells_[2 * pair] = 1;
    pairCells_[2 * pair + 1] = static_cast<std::uint8_t>(std::min<std::size_t>(k + 1, kOverflowSlot));
  }
  if (pairCount >= kOverflowSlot) overflowPairs_.assign(pairs.begin() + (kOverflowSlot - 1), pairs.end());
  for (std::size_t& group : groups) {
    if (group < 256) continue;
    const auto pair = static_cast<std::uint16_t>(group - 256);
    group = 256 + static_cast<std::size_t>(std::lower_bound(pairs.begin(), pairs.end(), pair) - pairs.begin());
  }
  // The counts of words per group into the offsets of the groups.
  std::vector<std::uint16_t> start(256 + pairCount + 1, 0);
  for (const std::size_t group : groups) ++start[group];
  std::uint16_t offset = 0;
  for (std::uint16_t& slot : start) offset = static_cast<std::uint16_t>(offset + std::exchange(slot, offset));
  filedWords_.resize(entries.size());
  std::vector<std::uint16_t> next(start.begin(), start.end() - 1);
  for (std::size_t k = 0, wordAt = 0; k < entries.size(); wordAt += entries[k++].english.size()) {
    filedWords_[next[groups[k]]++] = filedWordOf(k, entries[k].english, pairOffsets[k], wordAt);
  }
  slotWords_.assign(pairCount + 1, 0);  // slot 0 is no pair: no words
  for (std::size_t k = 0; k < pairCount; ++k) {
    slotWords_[k + 1] = std::uint32_t{start[256 + k]} | std::uint32_t{start[256 + k + 1]} << 16;
  }
  byteStart_.assign(start.begin(), start.begin() + 257);
}

std::size_t WordPrefilter::overflowSlotOf(std::uint16_t pair) const {
  return kOverflowSlot +
         static_cast<std::size_t>(std::lower_bound(overflowPairs_.begin(), overflowPairs_.end(), pair) -
                                  overflowPairs_.begin());
}

bool WordPrefilter::findWords(std::string_view line, FoundWord* found, std::size_t& count) const {
  count = 0;
  return forEachWord(line, [&](std::size_t entry, std::size_t start) {
    if (count == kMostFoundWords) return false;
    found[count++] = {static_cast<std::uint16_t>(entry), static_cast<std::uint16_t>(start)};
    return true;
  });
}

bool WordPrefilter::holdsWordFrom(std::string_view text, std::size_t firstEntry) const {
  return !forEachWord(text, [&](std::size_t entry, std::size_t) { return entry < firstEntry; });
}

}  // namespace wordswap
