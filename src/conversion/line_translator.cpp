// The line translator: which part takes a line, and the lines put one after another into a room.
#include "conversion/line_translator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace wordswap {

namespace {

constexpr std::size_t kReadBefore = OnePassBuilder::kReadBefore;
constexpr std::size_t kReadAfter = OnePassBuilder::kReadAfter;
// The longest line the builder is given: longer lines hold more words.
constexpr std::size_t kShortLine = 256;

}  // namespace

LineTranslator::LineTranslator(const CommandTable& table)
    : entries_(entriesOf(table, entryWords_)),
      index_(entries_),
      seams_(entries_, index_),
      builder_(entries_, seams_),
      rewriter_(entries_, index_, seams_),
      built_(kMostInPlace + kBlockSlack),
      padded_(kReadBefore + kShortLine + kReadAfter) {}

void LineTranslator::translate(std::string& line) {
  const BuildResult built = translateWithoutRewriting(line);
  switch (built.outcome) {
    case BuildOutcome::Unchanged:
      return;
    case BuildOutcome::Built:
      line.assign(built_.data(), built.size);
      return;
    case BuildOutcome::Declined:
      rewriter_.rewrite(line);
      return;
  }
}

std::string_view LineTranslator::translate(std::string_view line) {
  const BuildResult built = translateWithoutRewriting(line);
  switch (built.outcome) {
    case BuildOutcome::Unchanged:
      return line;
    case BuildOutcome::Built:
      return {built_.data(), built.size};
    case BuildOutcome::Declined:
      break;
  }
  working_.assign(line);
  rewriter_.rewrite(working_);
  return working_;
}

void LineTranslator::expectLinesIn(std::string_view text) {
  cursor_ = {};
  matches_.match(index_, text);
}

// A short line goes to the builder, its words taken from the buffer's
// matches or found by a look of its own; the rewriter's candidates are
// found for any other line, and one that holds none stays as it is.
BuildResult LineTranslator::translateWithoutRewriting(std::string_view line) {
  if (entries_.empty()) return {BuildOutcome::Unchanged};
  if (line.size() <= kShortText && !index_.hasByteWords()) {
    const BuildResult built = translateShort(line, cursor_, built_.data());
    if (built.outcome != BuildOutcome::Declined) return built;
  }
  if (!rewriter_.findCandidates(line)) return {BuildOutcome::Unchanged};
  return line.size() <= kShortLine ? buildFromCandidates(line) : BuildResult{BuildOutcome::Declined};
}

// The words of a line of at most kShortText bytes, taken from the matches
// of the buffer when it lies there, else found by a look of its own.
[[gnu::always_inline]] inline BuildResult LineTranslator::translateShort(std::string_view line,
                                                                        BufferMatches::Cursor& cursor, char* out) {
  if (line.size() < 2) return {BuildOutcome::Unchanged};
  WordAt found[kMostWordsAt];
  std::size_t count = 0;
  const BufferMatches::Lookup lookup = matches_.wordsOf(line, cursor, found, count);
  if (lookup == BufferMatches::Lookup::TooMany) return {BuildOutcome::Declined};
  if (lookup == BufferMatches::Lookup::NotInText && !index_.findWords(line, found, count)) {
    return {BuildOutcome::Declined};
  }
  if (count == 0) return {BuildOutcome::Unchanged};
  return builder_.build(withReadableRoom(line), found, count, out);
}

// The candidates of a line of at most kShortLine bytes, for the builder
// when each occurs once.
BuildResult LineTranslator::buildFromCandidates(std::string_view line) {
  const Candidates& candidates = rewriter_.candidates();
  if (candidates.count() > kMostWordsAt) return {BuildOutcome::Declined};
  WordAt found[kMostWordsAt];
  for (std::size_t k = 0; k < candidates.count(); ++k) {
    const std::size_t entry = candidates.entryAt(k);
    if (candidates.foundAgain(entry)) return {BuildOutcome::Declined};
    found[k] = {static_cast<std::uint16_t>(entry), static_cast<std::uint16_t>(candidates.firstAt(entry))};
  }
  return builder_.buildInOrder(withReadableRoom(line), found, candidates.count(), built_.data());
}

// Not inlined into the pass: the loop is the hot part of a run, and keeps
// its values in registers of its own. What it calls from the index and the
// builder is inlined into it (flatten), as it was when they were one file:
// left to the compiler's choice across modules, a run of typical lines took
// 8% more instructions.
[[gnu::noinline, gnu::flatten]] LineTranslator::LinesInPlace LineTranslator::translateLinesInto(
    std::span<const std::string_view> lines, std::string_view lineEnd, std::span<char> room) {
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
  // The lines that lie in the buffer matched in order, each with room to
  // be read around, take their words from the matches straight on.
  const auto textAt = reinterpret_cast<std::uintptr_t>(matches_.text().data());
  const std::size_t textSize = matches_.text().size();
  const std::size_t readableTo = textSize >= kReadAfter ? textSize - kReadAfter : 0;
  const bool matched = matches_.matched();
  BufferMatches::Cursor cursor = cursor_;
  std::size_t size = 0;
  std::size_t done = 0;
  for (; done < lines.size() && room.size() - size >= roomPerLine; ++done) {
    const std::string_view line = lines[done];
    const std::size_t lineStart = reinterpret_cast<std::uintptr_t>(line.data()) - textAt;
    const std::size_t from = std::max(cursor.lineEnd, kReadBefore);  // where the next line may start
    std::size_t built;
    if (matched && lineStart >= from && lineStart <= readableTo && readableTo - lineStart >= line.size() &&
        line.size() <= kShortText) {
      built = translateInBuffer(line, lineStart, cursor.next, out + size);
      cursor.lineEnd = lineStart + line.size();
    } else {
      built = translateInto(line, cursor, out + size);
    }
    if (built == kNotInPlace) {
      made.lineLeft = true;
      break;
    }
    size += built;
    std::memcpy(out + size, end, sizeof end);
    size += lineEnd.size();
  }
  cursor_ = cursor;
  made.lines = done;
  made.size = size;
  return made;
}

// A short line of the buffer matched, which starts at `lineStart` there, at
// or after the end of the lines before, and may be read around: its words
// are the matches from `next` on that lie in it, and `next` moves past them.
[[gnu::always_inline]] inline std::size_t LineTranslator::translateInBuffer(std::string_view line,
                                                                           std::size_t lineStart, std::size_t& next,
                                                                           char* out) {
  WordAt found[kMostWordsAt];
  std::size_t count = 0;
  if (!matches_.lineWords(lineStart, lineStart + line.size(), next, found, count)) return kNotInPlace;
  const BuildResult built = count == 0 ? BuildResult{BuildOutcome::Unchanged} : builder_.build(line, found, count, out);
  return putLine(built, line, out, true);
}

// Any other line put at `out`, when the builder takes it.
std::size_t LineTranslator::translateInto(std::string_view line, BufferMatches::Cursor& cursor, char* out) {
  if (entries_.empty() || index_.hasByteWords() || line.size() > kShortText) return kNotInPlace;
  return putLine(translateShort(line, cursor, out), line, out, inExpectedText(line));
}

// The size of a short line put at `out` as `built` says: its translation,
// built there, or the line itself, copied there sixteen bytes at a time
// when it may be read past its end; kNotInPlace for a line declined.
inline std::size_t LineTranslator::putLine(BuildResult built, std::string_view line, char* out,
                                           bool mayReadPast) const {
  switch (built.outcome) {
    case BuildOutcome::Declined:
      return kNotInPlace;
    case BuildOutcome::Built:
      return built.size;
    case BuildOutcome::Unchanged:
      break;
  }
  if (mayReadPast) {
    copyBlocks(out, line.data(), line.size());
  } else if (!line.empty()) {
    std::memcpy(out, line.data(), line.size());
  }
  return line.size();
}

// Whether the line lies in the text expected with kReadBefore bytes before
// it and kReadAfter after it.
inline bool LineTranslator::inExpectedText(std::string_view line) const {
  const std::string_view text = matches_.text();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const std::less_equal<const char*> notAfter;
  return notAfter(begin, line.data()) && notAfter(line.data(), end) &&
         static_cast<std::size_t>(line.data() - begin) >= kReadBefore &&
         static_cast<std::size_t>(end - line.data()) >= line.size() + kReadAfter;
}

// The line itself when the bytes around it may be read too (it lies in the
// text expected), else a copy of it with that room around it.
inline std::string_view LineTranslator::withReadableRoom(std::string_view line) {
  if (inExpectedText(line)) return line;
  char* const copy = padded_.data() + kReadBefore;
  if (!line.empty()) std::memcpy(copy, line.data(), line.size());
  return {copy, line.size()};
}

}  // namespace wordswap
