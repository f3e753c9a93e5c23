#include "conversion/conversion_pass.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/line_translator.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/files/file_channels.h"
#include "tables/command_table.h"
#include "tables/table_loader.h"

namespace wordswap {
namespace {

constexpr int kHeaderLines = 5;
constexpr std::string_view kOutputFileName = "temp.txt";
constexpr std::string_view kStopMarker = "\\STOP92\\";
// The lines taken from the program file's buffer at a time. A read of more
// (8,192, all a 64 KiB buffer holds of a typical program) lets each block
// go to the host without a copy, 2.6% fewer instructions on typical lines,
// but its array makes a 20 KB run about 5% slower (medians of 400
// interleaved runs of each, 2026-12-26).
constexpr std::size_t kLinesPerRead = 1024;

// The comparison of a fixed eight bytes, made in place.
bool isStopMarker(std::string_view line) {
  return line.size() == kStopMarker.size() && std::memcmp(line.data(), kStopMarker.data(), kStopMarker.size()) == 0;
}

}  // namespace

PassEnding translateProgram(LineTranslator& translator) {
  constexpr Operation pass = Operation::RunConversion;
  std::string headerLine;
  std::string bodyLine;  // a body line that could not be read in place
  // The lines of one read, in the program file's buffer or bodyLine.
  // Not filled first: only the part a read fills is ever touched.
  const std::unique_ptr<std::string_view[]> bodyLines = std::make_unique_for_overwrite<std::string_view[]>(kLinesPerRead);
  std::size_t bodyCount = 0;

  // 6 and 9: the header counter. A header line missing from a short file is
  // written as another copy of the last one read.
  for (int headerCounter = 1; headerCounter <= kHeaderLines; ++headerCounter) {
    runStep(pass, 7, OnFailure::SkipEndOfFile, [&] { readLine(kProgramChannel, headerLine); });
    runStep(pass, 8, OnFailure::Report, [&] { writeLine(kOutputChannel, headerLine); });
  }

  // Steps 10 and 11 are taken once for all the lines that lie whole in the
  // program file's buffer: taking them line by line would find the same.
  for (;;) {
    bool atEnd = false;
    runStep(pass, 10, OnFailure::Report, [&] { atEnd = atEndOfFile(kProgramChannel); });
    if (atEnd) {
      return PassEnding::EndOfFile;  // on to step 18
    }
    runStep(pass, 11, OnFailure::Report,
            [&] { bodyCount = readLineViews(kProgramChannel, std::span(bodyLines.get(), kLinesPerRead), bodyLine); });
    // 12: the lines before a stop marker are translated; the marker ends the pass.
    const std::span<const std::string_view> lines(bodyLines.get(), bodyCount);
    std::size_t stop = 0;
    while (stop < lines.size() && !isStopMarker(lines[stop])) ++stop;
    // The lines of one read lie one after another in the program file's
    // buffer (or one line in bodyLine): they go to the translator together,
    // a block of them at a time, and each block is written as one.
    for (std::size_t next = 0; next < stop;) {
      LineTranslator::Block block;
      runStep(pass, 15, OnFailure::Report,
              [&] { block = translator.translateLines(lines.subspan(next, stop - next), kLineEnd); });
      runStep(pass, 16, OnFailure::Report, [&] { writeLines(kOutputChannel, block.text); });
      next += block.lines;
    }
    if (stop < lines.size()) {
      runStep(pass, 13, OnFailure::Report, [&] { writeLine(kOutputChannel, lines[stop]); });
      return PassEnding::StopMarker;  // on to step 14
    }
  }  // 17
}

// The pass's steps are numbered once for the whole pass; each runStep names
// its number and what its failure does. The skip-on-failure mode is armed
// first, but nothing the user owns may be lost silently: the program file
// must open, and every line must reach "temp.txt", or the run ends with the
// report. Only the end of a short file in the header, closing the program
// file and the final message are skipped.
//
// An old "temp.txt" is never deleted: the new one is written beside it and
// takes its place when the pass ends normally, when step 18 closes it or,
// after the stop marker, when the ending does. Every other ending leaves
// the old one as it was.
void runConversion(std::string_view programFileName, std::string_view languageCode) {
  constexpr Operation pass = Operation::RunConversion;
  std::optional<LineTranslator> translator;  // prepared once the table is loaded

  armSkipOnFailure();  // 1

  runStep(pass, 2, OnFailure::Report, [&] {
    // Replacing "temp.txt" must never replace the program file itself.
    if (namesSameFile(programFileName, kOutputFileName, NameRule::AsGiven)) {
      throw RunError(err::FileAlreadyOpen);
    }
  });

  runStep(pass, 3, OnFailure::Report,
          [&] { openFile(kProgramChannel, programFileName, FileMode::LineInput); });

  runStep(pass, 4, OnFailure::Report, [&] {
    loadCommandTable(languageCode);
    translator.emplace(commandTable(), translatorModeFrom(std::getenv(kPlainRuleVariable)));
  });

  runStep(pass, 5, OnFailure::Report, [] {
    openFile(kOutputChannel, kOutputFileName, FileMode::LineOutput, Creation::ReplaceOnClose, NameRule::AsGiven);
  });

  if (translateProgram(*translator) == PassEnding::StopMarker) {
    endProgram();  // 14: the ending closes "temp.txt", which replaces the old one, and the program file
  }

  runStep(pass, 18, OnFailure::Report, [] { closeFile(kOutputChannel); });  // the new "temp.txt" in place
  runStep(pass, 19, OnFailure::Skip, [] { closeFile(kProgramChannel); });
  runStep(pass, 20, OnFailure::Skip, [] { printLine("Done. No errors reported."); });
  endProgram();  // 21
}

}  // namespace wordswap
