// The matches of a buffer of lines.
#include "conversion/fast/buffer_matches.h"

#include <limits>

namespace wordswap {

namespace {

// A buffer is looked through at once only up to this size (a buffer of
// program lines is 64 KiB), and for at most this many matches, which
// bounds the memory they take; a buffer beyond either is left to its lines.
constexpr std::size_t kMostMatchedText = 1 << 18;
constexpr std::size_t kMostMatches = 1 << 14;

}  // namespace

bool BufferMatches::match(const WordPrefilter& prefilter, std::string_view text) {
  count_ = 0;
  if (text.size() > kMostMatchedText || prefilter.hasByteWords() || !prefilter.wordsFitMatches()) return false;
  if (!matches_) matches_.reset(new Match[kMostMatches + 2]);  // two past the most are written
  Match* const matches = matches_.get();
  std::size_t count = 0;
  prefilter.checkCandidates(text, [&](const WordPrefilter::FiledWord& word, std::size_t at, bool there) {
    matches[count] = {static_cast<std::uint32_t>(at), word.entry, static_cast<std::uint8_t>(word.pairOffset),
                      static_cast<std::uint8_t>(word.length)};
    count += there;  // without a branch: a word not there is written over
    return count <= kMostMatches;
  });
  if (count > kMostMatches) return false;  // not the text of program lines: left to them
  // Two stops past the last, so that a line may look at the next two.
  matches[count] = matches[count + 1] = {std::numeric_limits<std::uint32_t>::max(), 0, 0, 0};
  count_ = count;
  return true;
}

bool BufferMatches::lineWords(std::size_t lineStart, std::size_t lineEnd, std::size_t& next, FoundWord* found,
                              std::size_t& count) const {
  const Match* const matches = matches_.get();
  while (matches[next].pairAt < lineStart) ++next;
  count = 0;
  if (matches[next].pairAt < lineEnd && matches[next + 1].pairAt >= lineEnd) {
    // The commonest line, with one word, without the loop.
    const Match& match = matches[next++];
    const std::size_t start = match.pairAt - match.pairOffset;
    if (start >= lineStart && start + match.length <= lineEnd) {
      found[count++] = {match.entry, static_cast<std::uint16_t>(start - lineStart)};
    }
  }
  for (; matches[next].pairAt < lineEnd; ++next) {
    const Match& match = matches[next];
    const std::size_t start = match.pairAt - match.pairOffset;
    if (start < lineStart || start + match.length > lineEnd) continue;  // reaches out of the line
    if (count == kMostFoundWords) return false;
    found[count++] = {match.entry, static_cast<std::uint16_t>(start - lineStart)};
  }
  return true;
}

}  // namespace wordswap
