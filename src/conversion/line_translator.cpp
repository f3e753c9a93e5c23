// The line translator: which path takes a line, and the block of lines translated one after another.
#include "conversion/line_translator.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace wordswap {

namespace {

// A block ends with the first line that reaches this size: more than the
// lines of a 64 KiB read buffer make, unless their words grow far more
// than real words do, so that such a buffer is looked through once.
constexpr std::size_t kBlockTarget = std::size_t{256} * 1024;
// The block's size when it is first made.
constexpr std::size_t kFirstBlockCapacity = std::size_t{96} * 1024;
// The most bytes a line the builder makes may take.
constexpr std::size_t kBuiltCapacity = OnePassBuilder::kMostLine + OnePassBuilder::kMostGrowth + kCopyOverrun;

// Whether `line` lies in `buffer`, from `from` on.
bool liesIn(std::string_view buffer, std::string_view line, std::size_t from) {
  const std::less_equal<const char*> notAfter;
  const char* const begin = buffer.data();
  return notAfter(begin + from, line.data()) && notAfter(line.data() + line.size(), begin + buffer.size());
}

}  // namespace

LineTranslator::LineTranslator(const CommandTable& table, TranslatorMode mode)
    : mode_(mode),
      entries_(entriesThatApply(table, words_)),
      prefilter_(entries_),
      edges_(entries_, prefilter_),
      builder_(entries_, edges_),
      rewriter_(entries_, prefilter_, edges_),
      built_(std::make_unique_for_overwrite<char[]>(kBuiltCapacity)) {}

// A short line's words are found by the prefilter and given to the
// builder; a line it does not build, and any longer line, goes to the
// rewriter.
std::string_view LineTranslator::translate(std::string_view line) {
  if (mode_ == TranslatorMode::Plain) {
    working_ = applyEntries(line, entries_);
    return working_;
  }
  if (entries_.empty()) return line;
  if (line.size() <= OnePassBuilder::kMostLine) {
    FoundWord found[kMostFoundWords];
    std::size_t count = 0;
    if (prefilter_.findWords(line, found, count)) {
      if (count == 0) return line;
      const OnePassBuilder::Result built = builder_.build(line, found, count, built_.get(), false);
      if (built.outcome == OnePassBuilder::Outcome::Unchanged) return line;
      if (built.outcome == OnePassBuilder::Outcome::Built) return {built_.get(), built.size};
    }
  }
  rewriter_.rewrite(line, working_);
  return working_;
}

// The buffer is looked through for the words of all its lines at once;
// each line then takes its own from the matches.
LineTranslator::Block LineTranslator::translateLines(std::string_view buffer,
                                                     std::span<const std::string_view> lines,
                                                     std::string_view lineEnd) {
  Block block;
  blockSize_ = 0;
  // The buffer from the first line on, which an earlier block may have
  // taken up to.
  if (!lines.empty() && liesIn(buffer, lines.front(), 0)) {
    buffer.remove_prefix(static_cast<std::size_t>(lines.front().data() - buffer.data()));
  }
  // A buffer of lines longer than the builder takes, on average, is left
  // to its lines: they would find their words again (matched all the same,
  // lines of 30,000 bytes take 15% more instructions).
  const bool matched = mode_ == TranslatorMode::Fast && !lines.empty() && !entries_.empty() &&
                       buffer.size() / lines.size() <= OnePassBuilder::kMostLine && matches_.match(prefilter_, buffer);
  std::size_t next = 0;      // the first match not handed out
  std::size_t lineFrom = 0;  // where the next line handed the matches may start
  for (const std::string_view line : lines) {
    if (block.lines > 0 && blockSize_ >= kBlockTarget) break;
    if (matched && line.size() <= OnePassBuilder::kMostLine && liesIn(buffer, line, lineFrom)) {
      putMatchedLine(buffer, line, next, lineEnd);
      lineFrom = static_cast<std::size_t>(line.data() - buffer.data()) + line.size();
    } else {
      putLine(translate(line), lineEnd);
    }
    ++block.lines;
  }
  block.text = {block_.get(), blockSize_};
  return block;
}

// A line of the buffer matched, with its words from the matches, built
// straight into the block, and its end.
void LineTranslator::putMatchedLine(std::string_view buffer, std::string_view line, std::size_t& next,
                                    std::string_view lineEnd) {
  const auto lineStart = static_cast<std::size_t>(line.data() - buffer.data());
  FoundWord found[kMostFoundWords];
  std::size_t count = 0;
  if (!matches_.lineWords(lineStart, lineStart + line.size(), next, found, count)) {
    putLine(translate(line), lineEnd);
    return;
  }
  // The line's bytes may be copied sixteen at a time where the buffer
  // goes on far enough after it: with memcpy instead, typical lines take
  // 6% more instructions (callgrind, 2026-12-26).
  const bool readPast = buffer.size() - (lineStart + line.size()) >= kCopyOverrun;
  char* const out = spaceAtEnd(line.size() + OnePassBuilder::kMostGrowth + lineEnd.size() + kCopyOverrun);
  OnePassBuilder::Result built{OnePassBuilder::Outcome::Unchanged};
  if (count != 0) built = builder_.build(line, found, count, out, readPast);
  std::size_t size = line.size();
  switch (built.outcome) {
    case OnePassBuilder::Outcome::Built:
      size = built.size;
      break;
    case OnePassBuilder::Outcome::Unchanged:
      copyPiece(out, line.data(), line.size(), readPast);
      break;
    case OnePassBuilder::Outcome::NotBuilt:
      rewriter_.rewrite(line, working_);
      putLine(working_, lineEnd);
      return;
  }
  std::memcpy(out + size, lineEnd.data(), lineEnd.size());
  blockSize_ += size + lineEnd.size();
}

void LineTranslator::putLine(std::string_view line, std::string_view lineEnd) {
  char* const out = spaceAtEnd(line.size() + lineEnd.size());
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  if (!lineEnd.empty()) std::memcpy(out + line.size(), lineEnd.data(), lineEnd.size());
  blockSize_ += line.size() + lineEnd.size();
}

// The end of the block, with room for `size` bytes after it.
inline char* LineTranslator::spaceAtEnd(std::size_t size) {
  if (blockCapacity_ - blockSize_ < size) [[unlikely]] growBlock(size);
  return block_.get() + blockSize_;
}

void LineTranslator::growBlock(std::size_t size) {
  const std::size_t capacity = std::max({2 * blockCapacity_, blockSize_ + size, kFirstBlockCapacity});
  std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (blockSize_ != 0) std::memcpy(larger.get(), block_.get(), blockSize_);
  block_ = std::move(larger);
  blockCapacity_ = capacity;
}

}  // namespace wordswap
