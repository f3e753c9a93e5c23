#include "program_marks.h"

#include <array>
#include <optional>
#include <span>

#include "conversion/program_converter.h"
#include "conversion/program_lines.h"
#include "conversion/translation_rule.h"
#include "conversion/translation_trace.h"
#include "conversion/whole_word_rule.h"

namespace wordswap::page {
namespace {

// The lines of converted bytes, every one ended with CR LF (no line holds
// a CR or an LF: both end lines as the converter reads them).
std::vector<std::string_view> linesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find(kConvertedLineEnd, at);
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + kConvertedLineEnd.size();
  }
  return lines;
}

// The marks of one traced body line that starts at `start` of the
// converted bytes, merged by place (each list is in order, and the two
// are apart from each other).
void addMarks(const TracedLine& traced, std::size_t start, ProgramMarks& marks) {
  std::size_t r = 0;
  std::size_t w = 0;
  while (r < traced.replaced.size() || w < traced.kept.size()) {
    const bool takeReplaced =
        w == traced.kept.size() || (r < traced.replaced.size() && traced.replaced[r].start < traced.kept[w].span.start);
    if (takeReplaced) {
      const LineSpan& span = traced.replaced[r++];
      marks.spans.insert(marks.spans.end(), {static_cast<std::uint32_t>(start + span.start),
                                             static_cast<std::uint32_t>(start + span.end), 0U});
    } else {
      const KeptWord& word = traced.kept[w++];
      marks.reasons.push_back(word.reason);
      marks.spans.insert(marks.spans.end(), {static_cast<std::uint32_t>(start + word.span.start),
                                             static_cast<std::uint32_t>(start + word.span.end),
                                             static_cast<std::uint32_t>(marks.reasons.size())});
    }
  }
}

// A line through the whole-words rule: each replacement its lookup gives,
// in order, is one span of the result.
TracedLine traceWholeWords(const WholeWordLookup& lookup, std::string_view line) {
  TracedLine traced;
  WholeWordLookup::Replacement found;
  std::size_t from = 0;
  while (lookup.next(line, from, found)) {
    traced.text.append(line.substr(from, found.at - from));
    const std::size_t start = traced.text.size();
    traced.text.append(found.foreign);
    if (!found.foreign.empty()) traced.replaced.push_back({start, traced.text.size()});
    ++traced.replacements;
    from = found.at + found.size;
  }
  traced.text.append(line.substr(from));
  return traced;
}

}  // namespace

ProgramMarks marksOfProgram(const CommandTable& table, std::string_view program, std::string_view converted,
                            bool stopped, WordRule rule) {
  ProgramMarks marks;
  const std::optional<WholeWordLookup> lookup =
      rule == WordRule::WholeWords ? std::optional<WholeWordLookup>(table) : std::nullopt;
  std::string words;
  const std::vector<Entry> entries = lookup ? std::vector<Entry>() : entriesThatApply(table, words);
  const LineTracer tracer(entries);
  const auto traceLine = [&](std::string_view line) {
    return lookup ? traceWholeWords(*lookup, line) : tracer.trace(line);
  };
  const std::vector<std::string_view> made = linesOf(converted);
  // The body: the lines after the header, the stop marker's left out.
  const std::size_t bodyEnd = stopped && !made.empty() ? made.size() - 1 : made.size();
  ProgramLines lines;
  lines.feed(program);
  lines.finish();
  std::array<std::string_view, 256> taken;
  std::size_t k = 0;
  std::size_t lineStart = 0;
  while (k < bodyEnd) {
    const std::size_t count = lines.take(taken);
    if (count == 0) break;
    for (std::size_t i = 0; i < count && k < bodyEnd; ++i, ++k) {
      const std::size_t start = lineStart;
      lineStart += made[k].size() + kConvertedLineEnd.size();
      if (k < kHeaderLines) continue;
      // A line whose trace is not what the conversion made (none, while the
      // two agree) is left unmarked rather than marked wrongly.
      const TracedLine traced = traceLine(taken[i]);
      if (traced.text == made[k]) addMarks(traced, start, marks);
    }
  }
  return marks;
}

std::string countLine(const ProgramMarks& marks, bool guardRows) {
  const std::size_t replaced = marks.replaced();
  const std::size_t kept = marks.kept();
  std::string line = std::to_string(replaced) + (replaced == 1 ? " word replaced" : " words replaced");
  if (guardRows) line += ", " + std::to_string(kept) + (kept == 1 ? " kept by a guard row" : " kept by guard rows");
  return line;
}

}  // namespace wordswap::page
