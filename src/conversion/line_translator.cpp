// The line translator: which path takes a line, and the block of lines translated one after another.
#include "conversion/line_translator.h"

#include <cassert>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "conversion/fast/buffer_matches.h"
#include "conversion/fast/byte_blocks.h"
#include "conversion/fast/candidate_rewriter.h"
#include "conversion/fast/foreign_word_edges.h"
#include "conversion/fast/one_pass_builder.h"
#include "conversion/fast/word_prefilter.h"
#include "conversion/translated_block.h"
#include "conversion/translation_rule.h"

namespace wordswap {

namespace {

static_assert(OnePassBuilder::kMostLine == LineTranslator::kLongestLineBuiltAtOnce);

// The most bytes a line the builder makes may take.
constexpr std::size_t kBuiltCapacity = OnePassBuilder::kMostLine + OnePassBuilder::kMostGrowth + kCopyOverrun;

// Whether each line starts at or after the end of the one before it.
[[maybe_unused]] bool lieOneAfterAnother(std::span<const std::string_view> lines) {
  const std::less_equal<const char*> notAfter;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (!notAfter(lines[k - 1].data() + lines[k - 1].size(), lines[k].data())) return false;
  }
  return true;
}

}  // namespace

// Everything the translator keeps: the entries, the fast path's parts and
// the buffers of its results.
struct LineTranslator::Parts {
  Parts(const CommandTable& table, TranslatorMode givenMode)
      : mode(givenMode),
        entries(entriesThatApply(table, words)),
        prefilter(entries),
        edges(entries, prefilter),
        builder(entries, edges),
        rewriter(entries, prefilter, edges),
        built(std::make_unique_for_overwrite<char[]>(kBuiltCapacity)) {}

  std::string_view translate(std::string_view line);
  Block translateLines(std::span<const std::string_view> lines, std::string_view lineEnd);
  void putMatchedLine(std::string_view buffer, std::string_view line, std::size_t& next, std::string_view lineEnd);
  void putLine(std::string_view line, std::string_view lineEnd);

  TranslatorMode mode;
  std::string words;  // the words of the entries, one after another
  std::vector<Entry> entries;
  WordPrefilter prefilter;
  ForeignWordEdges edges;
  OnePassBuilder builder;
  CandidateRewriter rewriter;
  BufferMatches matches;
  std::unique_ptr<char[]> built;  // a line the builder made
  std::string working;            // a line the rewriter made
  TranslatedBlock block;          // the lines of translateLines
};

LineTranslator::LineTranslator(const CommandTable& table, TranslatorMode mode)
    : parts_(std::make_unique<Parts>(table, mode)) {}

LineTranslator::~LineTranslator() = default;

std::string_view LineTranslator::translate(std::string_view line) { return parts_->translate(line); }

LineTranslator::Block LineTranslator::translateLines(std::span<const std::string_view> lines,
                                                     std::string_view lineEnd) {
  return parts_->translateLines(lines, lineEnd);
}

// A short line's words are found by the prefilter and given to the
// builder; a line it does not build, and any longer line, goes to the
// rewriter.
std::string_view LineTranslator::Parts::translate(std::string_view line) {
  if (mode == TranslatorMode::Plain) {
    working = applyEntries(line, entries);
    return working;
  }
  if (entries.empty()) return line;
  if (line.size() <= OnePassBuilder::kMostLine) {
    FoundWord found[kMostFoundWords];
    std::size_t count = 0;
    if (prefilter.findWords(line, found, count)) {
      if (count == 0) return line;
      const OnePassBuilder::Result result = builder.build(line, found, count, built.get(), false);
      if (result.outcome == OnePassBuilder::Outcome::Unchanged) return line;
      if (result.outcome == OnePassBuilder::Outcome::Built) return {built.get(), result.size};
    }
  }
  rewriter.rewrite(line, working);
  return working;
}

// The buffer the lines lie in is looked through for the words of all of
// them at once; each line then takes its own from the matches.
LineTranslator::Block LineTranslator::Parts::translateLines(std::span<const std::string_view> lines,
                                                            std::string_view lineEnd) {
  assert(lieOneAfterAnother(lines));
  Block result;
  block.clear();
  if (lines.empty()) return result;
  const std::string_view buffer(lines.front().data(),
                                static_cast<std::size_t>(lines.back().data() - lines.front().data()) +
                                    lines.back().size());
  // A buffer of lines longer than the builder takes, on average, is left
  // to its lines: they would find their words again (matched all the same,
  // lines of 30,000 bytes take 15% more instructions).
  const bool matched = mode == TranslatorMode::Fast && !entries.empty() &&
                       buffer.size() / lines.size() <= OnePassBuilder::kMostLine && matches.match(prefilter, buffer);
  std::size_t next = 0;  // the first match not handed out
  for (const std::string_view line : lines) {
    if (result.lines > 0 && block.full()) break;
    if (matched && line.size() <= OnePassBuilder::kMostLine) {
      putMatchedLine(buffer, line, next, lineEnd);
    } else {
      putLine(translate(line), lineEnd);
    }
    ++result.lines;
  }
  result.text = block.text();
  return result;
}

// A line of the buffer matched, with its words from the matches, built
// straight into the block, and its end.
void LineTranslator::Parts::putMatchedLine(std::string_view buffer, std::string_view line, std::size_t& next,
                                           std::string_view lineEnd) {
  const auto lineStart = static_cast<std::size_t>(line.data() - buffer.data());
  FoundWord found[kMostFoundWords];
  std::size_t count = 0;
  if (!matches.lineWords(lineStart, lineStart + line.size(), next, found, count)) {
    // More words than the builder takes, which a look at the line alone
    // would find again: the rewriter's line.
    rewriter.rewrite(line, working);
    putLine(working, lineEnd);
    return;
  }
  // The line's bytes may be copied sixteen at a time where the buffer
  // goes on far enough after it: with memcpy instead, typical lines take
  // 6% more instructions (callgrind, 2026-12-26).
  const bool readPast = buffer.size() - (lineStart + line.size()) >= kCopyOverrun;
  char* const out = block.spaceAtEnd(line.size() + OnePassBuilder::kMostGrowth + lineEnd.size() + kCopyOverrun);
  OnePassBuilder::Result built{OnePassBuilder::Outcome::Unchanged};
  if (count != 0) built = builder.build(line, found, count, out, readPast);
  std::size_t size = line.size();
  switch (built.outcome) {
    case OnePassBuilder::Outcome::Built:
      size = built.size;
      break;
    case OnePassBuilder::Outcome::Unchanged:
      copyPiece(out, line.data(), line.size(), readPast);
      break;
    case OnePassBuilder::Outcome::NotBuilt:
      rewriter.rewrite(line, working);
      putLine(working, lineEnd);
      return;
  }
  std::memcpy(out + size, lineEnd.data(), lineEnd.size());
  block.advance(size + lineEnd.size());
}

void LineTranslator::Parts::putLine(std::string_view line, std::string_view lineEnd) {
  char* const out = block.spaceAtEnd(line.size() + lineEnd.size());
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  if (!lineEnd.empty()) std::memcpy(out + line.size(), lineEnd.data(), lineEnd.size());
  block.advance(line.size() + lineEnd.size());
}

}  // namespace wordswap
