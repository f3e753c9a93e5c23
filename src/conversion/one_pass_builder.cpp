// The one-pass builder of short lines whose words cannot interact.
#include "conversion/one_pass_builder.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wordswap {

namespace {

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

inline const unsigned char* bytesOf(std::string_view line) {
  return reinterpret_cast<const unsigned char*>(line.data());
}

}  // namespace

OnePassBuilder::OnePassBuilder(const std::vector<TranslatorEntry>& entries, SeamTable& seams) : seams_(seams) {
  briefs_.reserve(entries.size());
  std::size_t foreignBytes = kBlockSlack;
  for (const TranslatorEntry& entry : entries) foreignBytes += entry.foreign.size();
  foreignWords_.reserve(foreignBytes);
  for (const TranslatorEntry& entry : entries) {
    Brief brief;
    brief.foreign = static_cast<std::uint32_t>(foreignWords_.size());
    brief.foreignSize = static_cast<std::uint32_t>(entry.foreign.size());
    brief.englishSize = static_cast<std::uint32_t>(entry.english.size());
    brief.flags = static_cast<std::uint8_t>((entry.buildsAlone ? kBuildsAlone : 0) | (entry.endsCall ? kEndsCall : 0) |
                                            (entry.guardByPresence ? kPresenceGuard : 0));
    brief.ownGuard =
        entry.guardOnOwnWord ? static_cast<std::int8_t>(entry.guard - kGuardRules.data()) : std::int8_t{-1};
    briefs_.push_back(brief);
    foreignWords_ += entry.foreign;
  }
  foreignWords_.append(kBlockSlack, '\0');
}

// One word and two words are most program lines, and each has a way of
// its own that skips the general way's loop of pieces. Measured with
// callgrind on whole runs with the French sample table: without buildOne a
// run of 100,000 typical lines takes 16% more instructions; without
// buildTwo, 4% more, and 4.5% more on lines of two to four command words.
BuildResult OnePassBuilder::build(std::string_view line, WordAt* words, std::size_t count, char* out) {
  if (count == 1) return buildOne(line, words[0], out);
  if (count == 2) {
    // In table order; an entry found twice leaves the line to the rewriter.
    if (words[0].entry == words[1].entry) return {BuildOutcome::Declined};
    const bool inOrder = words[0].entry < words[1].entry;
    const std::optional<BuildResult> built = buildTwo(line, words[inOrder ? 0 : 1], words[inOrder ? 1 : 0], out);
    if (built) return *built;
    if (!inOrder) std::swap(words[0], words[1]);
    return buildInOrder(line, words, count, out);
  }
  for (std::size_t k = 1; k < count; ++k) {
    for (std::size_t at = k; at > 0 && words[at - 1].entry >= words[at].entry; --at) {
      if (words[at - 1].entry == words[at].entry) return {BuildOutcome::Declined};
      std::swap(words[at - 1], words[at]);
    }
  }
  return buildInOrder(line, words, count, out);
}

// The pieces replaced are kept in the positions of the given line, in the
// order of their starts.
BuildResult OnePassBuilder::buildInOrder(std::string_view line, const WordAt* words, std::size_t count,
                                         char* const out) {
  Piece pieces[kMostWordsAt];
  std::size_t pieceCount = 0;
  std::size_t size = line.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t index = words[k].entry;
    const Brief& brief = briefs_[index];
    if ((brief.flags & kBuildsAlone) == 0) return {BuildOutcome::Declined};
    const std::size_t start = words[k].start;
    const std::size_t end = start + brief.englishSize;
    const std::size_t at = placeOf(pieces, pieceCount, start);  // where the piece would go
    const Piece* const previous = at > 0 ? &pieces[at - 1] : nullptr;
    const Piece* const next = at < pieceCount ? &pieces[at] : nullptr;
    if (overlaps(previous, next, start, end)) continue;  // no longer there
    const Turn turn = guardTurn(line, brief, start, next, pieces, pieceCount);
    if (turn == Turn::Decline) return {BuildOutcome::Declined};
    if (turn == Turn::Skip) continue;
    size = size - brief.englishSize + brief.foreignSize;
    if (size > kMostBuilt) return {BuildOutcome::Declined};
    if ((brief.flags & kEndsCall) == 0 && seams_.anyOf(index).mayForm(neighboursOf(line, start, end, previous, next))) {
      return {BuildOutcome::Declined};
    }
    pieces[pieceCount] = {start, end, &brief};
    for (std::size_t m = pieceCount; m > at; --m) std::swap(pieces[m - 1], pieces[m]);
    ++pieceCount;
    if ((brief.flags & kEndsCall) != 0) break;
  }
  if (pieceCount == 0) return {BuildOutcome::Unchanged};
  return {BuildOutcome::Built, assemble(line, pieces, pieceCount, out)};
}

// Where a piece that starts at `start` goes among the pieces placed.
std::size_t OnePassBuilder::placeOf(const Piece* pieces, std::size_t placed, std::size_t start) {
  std::size_t at = 0;
  while (at < placed && pieces[at].start < start) ++at;
  return at;
}

// Whether a word from `start` to `end` overlaps the pieces on either side.
bool OnePassBuilder::overlaps(const Piece* previous, const Piece* next, std::size_t start, std::size_t end) {
  return (previous != nullptr && previous->end > start) || (next != nullptr && next->start < end);
}

// Whether the entry's guard lets it replace its word at `start`: its own
// row's window must hold only bytes of the given line to be judged here;
// the row without a window is left to the rewriter when its guard word
// may be in the line as it is now, in the given line or formed by a word
// put in before.
OnePassBuilder::Turn OnePassBuilder::guardTurn(std::string_view line, const Brief& brief, std::size_t start,
                                               const Piece* next, const Piece* pieces, std::size_t count) {
  if (brief.ownGuard >= 0) {
    const WindowTest& test = kWindowTests[static_cast<std::size_t>(brief.ownGuard)];
    if (next != nullptr && next->start < start + test.offset + test.length) return Turn::Decline;
    if (windowTriggers(test, bytesOf(line), line.size(), start)) return Turn::Skip;
  }
  if ((brief.flags & kPresenceGuard) != 0) {
    if (findWord(line, kPresenceGuardWord) != std::string_view::npos) return Turn::Decline;
    if (guardWordMayBeFormed(line, pieces, count)) return Turn::Decline;
  }
  return Turn::Replace;
}

bool OnePassBuilder::guardWordMayBeFormed(std::string_view line, const Piece* pieces, std::size_t count) {
  for (std::size_t p = 0; p < count; ++p) {
    const Seams& earlier = seams_.of(entryOf(*pieces[p].brief));
    const Piece* previous = p > 0 ? &pieces[p - 1] : nullptr;
    const Piece* next = p + 1 < count ? &pieces[p + 1] : nullptr;
    if (earlier.guard.mayForm(neighboursOf(line, pieces[p].start, pieces[p].end, previous, next))) return true;
  }
  return false;
}

// The bytes around a foreign word put in for the word from `start` to
// `end`: the line's, or those of a foreign word put in right beside it.
Neighbours OnePassBuilder::neighboursOf(std::string_view line, std::size_t start, std::size_t end,
                                        const Piece* previous, const Piece* next) const {
  Neighbours around{start > 0 ? static_cast<unsigned char>(line[start - 1]) : -1,
                    end < line.size() ? static_cast<unsigned char>(line[end]) : -1};
  if (previous != nullptr && previous->end == start) {
    around.before = static_cast<unsigned char>(foreignWords_[previous->brief->foreign + previous->brief->foreignSize - 1]);
  }
  if (next != nullptr && next->start == end) {
    around.after = static_cast<unsigned char>(foreignWords_[next->brief->foreign]);
  }
  return around;
}

// The line with its pieces replaced, put at `out`; its size.
std::size_t OnePassBuilder::assemble(std::string_view line, const Piece* pieces, std::size_t count,
                                     char* const out) const {
  std::size_t from = 0;
  std::size_t to = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const Brief& brief = *pieces[p].brief;
    copyBlocks(out + to, line.data() + from, pieces[p].start - from);
    to += pieces[p].start - from;
    copyBlocks(out + to, foreignWords_.data() + brief.foreign, brief.foreignSize);
    to += brief.foreignSize;
    from = pieces[p].end;
  }
  copyBlocks(out + to, line.data() + from, line.size() - from);
  return to + (line.size() - from);
}

// For two words given in table order, neither of them ending the call or
// stopped by a guard word elsewhere in the line: one word within the
// other, the first replaced; or words apart, with a byte of the line
// between them. Nothing, with nothing built, for any other pair, which
// buildInOrder takes. The first word is replaced in the given line, so
// its window, if it has one, holds the given bytes; so does the second's
// as long as it stops short of the first word; and words apart have the
// given bytes on either side of their seams.
[[gnu::always_inline]] inline std::optional<BuildResult> OnePassBuilder::buildTwo(std::string_view line, WordAt first,
                                                                                  WordAt second, char* const out) {
  constexpr std::uint8_t kNotPlain = kPresenceGuard | kEndsCall;
  const Brief& a = briefs_[first.entry];
  const Brief& b = briefs_[second.entry];
  if ((a.flags & kBuildsAlone) == 0 || (b.flags & kBuildsAlone) == 0 || ((a.flags | b.flags) & kNotPlain) != 0) {
    return std::nullopt;
  }
  const std::size_t size = line.size();
  const bool firstLeft = first.start < second.start;
  const WordAt left = firstLeft ? first : second;
  const WordAt right = firstLeft ? second : first;
  const Brief& l = firstLeft ? a : b;
  const Brief& r = firstLeft ? b : a;
  const std::size_t leftEnd = left.start + l.englishSize;
  const std::size_t rightEnd = right.start + r.englishSize;
  const unsigned char* const bytes = bytesOf(line);
  const auto triggers = [&](const Brief& brief, WordAt word) {
    return brief.ownGuard >= 0 &&
           windowTriggers(kWindowTests[static_cast<std::size_t>(brief.ownGuard)], bytes, size, word.start);
  };
  if (leftEnd > right.start) {
    // One word in the other, as "If" in "EndIf": once the first is
    // replaced, the second is no longer there.
    if (triggers(a, first)) return std::nullopt;  // the first stays, and the second decides
    return buildOne(line, first, out);
  }
  if (leftEnd == right.start) return std::nullopt;  // touching
  // The guards: the first word's on the given line; the second's only
  // while its window stays short of the first word.
  if (triggers(a, first)) return std::nullopt;
  if (b.ownGuard >= 0) {
    const WindowTest& test = kWindowTests[static_cast<std::size_t>(b.ownGuard)];
    if (!firstLeft && first.start < second.start + test.offset + test.length) return std::nullopt;
    if (windowTriggers(test, bytes, size, second.start)) return std::nullopt;
  }
  // As buildInOrder counts it: after the first word, and after both.
  const std::size_t firstSize = size - a.englishSize + a.foreignSize;
  const std::size_t builtSize = firstSize - b.englishSize + b.foreignSize;
  if (firstSize > kMostBuilt || builtSize > kMostBuilt) return BuildResult{BuildOutcome::Declined};
  // The seams, each with the given bytes around it: the words are apart.
  const SeamBytes& leftSeams = seams_.anyOf(left.entry);
  const SeamBytes& rightSeams = seams_.anyOf(right.entry);
  const bool forms = leftSeams.always || rightSeams.always ||
                     ((left.start > 0) & leftSeams.before.has(bytes[left.start - (left.start > 0)])) ||
                     leftSeams.after.has(bytes[leftEnd]) || rightSeams.before.has(bytes[right.start - 1]) ||
                     ((rightEnd < size) & rightSeams.after.has(bytes[rightEnd]));
  if (forms) return BuildResult{BuildOutcome::Declined};
  const Piece pieces[2] = {{left.start, leftEnd, &l}, {right.start, rightEnd, &r}};
  return BuildResult{BuildOutcome::Built, assemble(line, pieces, 2, out)};
}

// For the commonest line, which holds one word of the table.
[[gnu::always_inline]] inline BuildResult OnePassBuilder::buildOne(std::string_view line, WordAt word,
                                                                   char* const out) {
  const Brief& brief = briefs_[word.entry];
  if ((brief.flags & kBuildsAlone) == 0) return {BuildOutcome::Declined};
  const std::size_t start = word.start;
  const std::size_t end = start + brief.englishSize;
  const std::size_t size = line.size();
  const unsigned char* const bytes = bytesOf(line);
  if (brief.ownGuard >= 0 &&
      windowTriggers(kWindowTests[static_cast<std::size_t>(brief.ownGuard)], bytes, size, start)) {
    return {BuildOutcome::Unchanged};
  }
  if ((brief.flags & kPresenceGuard) != 0 && findWord(line, kPresenceGuardWord) != std::string_view::npos) {
    return {BuildOutcome::Unchanged};
  }
  const std::size_t builtSize = size - brief.englishSize + brief.foreignSize;
  if (builtSize > kMostBuilt) return {BuildOutcome::Declined};
  if ((brief.flags & kEndsCall) == 0) {
    // The bytes around the word are read whether or not they are there (the
    // line may be read past its end, and at its start the first byte stands
    // in), and only then is it asked whether they are.
    const SeamBytes& seams = seams_.anyOf(word.entry);
    const bool formsBefore = (start > 0) & seams.before.has(bytes[start - (start > 0)]);
    const bool formsAfter = (end < size) & seams.after.has(bytes[end]);
    if (seams.always | formsBefore | formsAfter) return {BuildOutcome::Declined};
  }
  copyBlocks(out, line.data(), start);
  copyBlocks(out + start, foreignWords_.data() + brief.foreign, brief.foreignSize);
  copyBlocks(out + start + brief.foreignSize, line.data() + end, size - end);
  return {BuildOutcome::Built, builtSize};
}

}  // namespace wordswap
