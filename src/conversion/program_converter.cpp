#include "conversion/program_converter.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace wordswap {
namespace {

// The lines taken at a time. A run of more (8,192, all a 64 KiB piece holds
// of a typical program) lets each block be written without a copy, 2.6%
// fewer instructions on typical lines, but its array makes a 20 KB run
// about 5% slower (medians of 400 interleaved runs of each, 2026-12-26).
constexpr std::size_t kLinesPerRun = 1024;

constexpr std::string_view kStopMarkerLine = "\\STOP92\\\r\n";
static_assert(kStopMarkerLine.substr(0, kStopMarker.size()) == kStopMarker &&
              kStopMarkerLine.substr(kStopMarker.size()) == kConvertedLineEnd);

// The comparison of a fixed eight bytes, made in place.
bool isStopMarker(std::string_view line) {
  return line.size() == kStopMarker.size() && std::memcmp(line.data(), kStopMarker.data(), kStopMarker.size()) == 0;
}

}  // namespace

ProgramConverter::ProgramConverter(const CommandTable& table, const ConversionChoice& choice)
    // Not filled first: only the part a run fills is ever touched.
    : run_(std::make_unique_for_overwrite<std::string_view[]>(kLinesPerRun)) {
  switch (choice.rule) {
    case WordRule::Table: translator_.emplace(table, choice.mode); break;
    case WordRule::WholeWords: wholeWords_.emplace(table); break;
  }
}

void ProgramConverter::restart() noexcept {
  lines_.restart();
  runCount_ = runNext_ = runStop_ = 0;
  runSearched_ = false;
  linesConverted_ = 0;
  stopped_ = false;
  header_.clear();
}

std::string_view ProgramConverter::lastHeaderLine() const noexcept {
  std::string_view line = header_;
  line.remove_suffix(std::min(line.size(), kConvertedLineEnd.size()));
  return line;
}

bool ProgramConverter::takeRun() {
  runCount_ = lines_.take(std::span(run_.get(), kLinesPerRun));
  runNext_ = 0;
  runSearched_ = false;
  return runCount_ != 0;
}

// The stop marker's place among the body lines of the run.
void ProgramConverter::findStopMarker() {
  const std::string_view* const run = run_.get();
  runStop_ = runNext_;
  while (runStop_ < runCount_ && !isStopMarker(run[runStop_])) ++runStop_;
  runSearched_ = true;
}

// Kept out of line, so that the translator's block path is compiled into
// this function the same way whatever loop drives it: inlined into the
// pass's loop, 1,000,000 typical lines took 2.3% more instructions, lines
// of two to four words 1.6% more, and the 1,000 programs of a run for
// scripts 2.1% more (callgrind, 2026-12-31).
[[gnu::noinline]] std::optional<ConvertedPiece> ProgramConverter::next() {
  if (stopped_ || (runNext_ == runCount_ && !takeRun())) {
    return std::nullopt;
  }
  const std::string_view* const run = run_.get();
  if (inHeader()) {
    // The header is copied, never compared with the stop marker.
    header_.assign(run[runNext_++]);
    header_ += kConvertedLineEnd;
    ++linesConverted_;
    return ConvertedPiece{ProgramPart::HeaderLine, header_};
  }
  if (!runSearched_) {
    findStopMarker();
  }
  if (runNext_ == runStop_) {
    ++linesConverted_;
    stopped_ = true;
    return ConvertedPiece{ProgramPart::StopMarker, kStopMarkerLine};
  }
  // The lines before the marker go to the translator together, a block of
  // them at a time.
  const std::span<const std::string_view> lines(run + runNext_, runStop_ - runNext_);
  const TranslatedLines block = translator_ ? translator_->translateLines(lines, kConvertedLineEnd)
                                            : wholeWords_->translateLines(lines, kConvertedLineEnd);
  runNext_ += block.lines;
  linesConverted_ += block.lines;
  return ConvertedPiece{ProgramPart::BodyLines, block.text};
}

ConvertedProgram convertProgram(const CommandTable& table, std::string_view program, const ConversionChoice& choice) {
  ProgramConverter converter(table, choice);
  converter.feed(program);
  converter.finish();
  ConvertedProgram converted;
  while (const std::optional<ConvertedPiece> piece = converter.next()) {
    converted.bytes += piece->bytes;
  }
  converted.lines = converter.lines();
  converted.stopped = converter.stopped();
  return converted;
}

}  // namespace wordswap
