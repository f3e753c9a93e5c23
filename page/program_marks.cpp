#include "program_marks.h"

#include "conversion/program_converter.h"
#include "conversion/translation_rule.h"
#include "conversion/translation_trace.h"

namespace wordswap::page {
namespace {

constexpr std::size_t kHeaderLines = 5;
constexpr std::string_view kLineEnd = "\r\n";

// The lines of converted bytes, every one ended with CR LF (no line holds
// a CR or an LF: both end lines as the converter reads them).
std::vector<std::string_view> linesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find(kLineEnd, at);
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + kLineEnd.size();
  }
  return lines;
}

// The table with every foreign word its English word: no entry applies.
CommandTable unchanging(const CommandTable& table) {
  CommandTable same = table;
  for (CommandPair& pair : same) pair.foreign = pair.english;
  return same;
}

}  // namespace

ProgramMarks marksOfProgram(const CommandTable& table, std::string_view program, std::string_view converted) {
  ProgramMarks marks;
  const ConvertedProgram read = convertProgram(unchanging(table), program);
  const std::vector<std::string_view> given = linesOf(read.bytes);
  const std::vector<std::string_view> made = linesOf(converted);
  const std::size_t body = read.stopped && !given.empty() ? given.size() - 1 : given.size();
  std::string words;
  const std::vector<Entry> entries = entriesThatApply(table, words);
  std::size_t lineStart = 0;
  for (std::size_t k = 0; k < made.size(); ++k) {
    const std::size_t start = lineStart;
    lineStart += made[k].size() + kLineEnd.size();
    if (k < kHeaderLines || k >= body || k >= given.size()) continue;
    const TracedLine traced = traceLine(given[k], entries);
    if (traced.text != made[k]) {
      ++marks.unmarkedLines;
      continue;
    }
    // Both lists are in order and apart from each other: merged by place.
    std::size_t r = 0;
    std::size_t w = 0;
    while (r < traced.replaced.size() || w < traced.kept.size()) {
      const bool takeReplaced =
          w == traced.kept.size() || (r < traced.replaced.size() && traced.replaced[r].start < traced.kept[w].span.start);
      if (takeReplaced) {
        const LineSpan& span = traced.replaced[r++];
        marks.spans.insert(marks.spans.end(), {static_cast<std::uint32_t>(start + span.start),
                                               static_cast<std::uint32_t>(start + span.end), 0U});
        ++marks.replaced;
      } else {
        const KeptWord& word = traced.kept[w++];
        marks.reasons.push_back(word.reason);
        marks.spans.insert(marks.spans.end(), {static_cast<std::uint32_t>(start + word.span.start),
                                               static_cast<std::uint32_t>(start + word.span.end),
                                               static_cast<std::uint32_t>(marks.reasons.size())});
        ++marks.kept;
      }
    }
  }
  return marks;
}

std::string countLine(const ProgramMarks& marks, bool guardRows) {
  std::string line = std::to_string(marks.replaced) + (marks.replaced == 1 ? " word replaced" : " words replaced");
  if (guardRows) line += ", " + std::to_string(marks.kept) + (marks.kept == 1 ? " kept by a guard row" : " kept by guard rows");
  return line;
}

}  // namespace wordswap::page
