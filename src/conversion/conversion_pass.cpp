#include "conversion/conversion_pass.h"

#include <cstring>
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

constexpr int kProgramChannel = 1;
constexpr int kOutputChannel = 2;
constexpr int kHeaderLines = 5;
constexpr std::string_view kOutputFileName = "temp.txt";
constexpr std::string_view kStopMarker = "\\STOP92\\";
constexpr std::size_t kLinesPerRead = 1024;
static_assert(kLeastLinesRoom >= LineTranslator::roomForALine(kLineEnd), "every line has room in the buffer");

// The comparison of a fixed eight bytes, made in place.
bool isStopMarker(std::string_view line) {
  return line.size() == kStopMarker.size() && std::memcmp(line.data(), kStopMarker.data(), kStopMarker.size()) == 0;
}

}  // namespace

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
  std::string headerLine;
  std::string bodyLine;  // a body line that could not be read in place
  // The lines of one read, in the program file's buffer or bodyLine.
  std::vector<std::string_view> bodyLines(kLinesPerRead);
  std::size_t bodyCount = 0;
  std::optional<LineTranslator> translator;  // prepared once the table is loaded

  armSkipOnFailure();  // 1

  runStep(pass, 2, OnFailure::Report, [&] {
    // Replacing "temp.txt" must never replace the program file itself.
    if (namesSameFile(programFileName, kOutputFileName)) {
      throw RunError(err::FileAlreadyOpen);
    }
  });

  runStep(pass, 3, OnFailure::Report,
          [&] { openFile(kProgramChannel, programFileName, FileMode::LineInput); });

  runStep(pass, 4, OnFailure::Report, [&] {
    loadCommandTable(languageCode);
    translator.emplace(commandTable());
  });

  runStep(pass, 5, OnFailure::Report, [] {
    openFile(kOutputChannel, kOutputFileName, FileMode::LineOutput, Creation::ReplaceOnClose);
  });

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
      break;  // on to step 18
    }
    runStep(pass, 11, OnFailure::Report,
            [&] { bodyCount = readLineViews(kProgramChannel, bodyLines, bodyLine); });
    runStep(pass, 15, OnFailure::Report, [&] {
      // The lines of one read lie one after another in one buffer, which
      // the translator may read as a whole.
      const std::string_view first = bodyLines.front();
      const std::string_view last = bodyLines[bodyCount - 1];
      translator->expectLinesIn(std::string_view(first.data(), last.data() + last.size() - first.data()));
    });
    // 12: the lines before a stop marker are translated; the marker ends the pass.
    const std::span<const std::string_view> lines = std::span(bodyLines).first(bodyCount);
    std::size_t stop = 0;
    while (stop < lines.size() && !isStopMarker(lines[stop])) ++stop;
    for (std::size_t next = 0; next < stop;) {
      // They are translated straight into the buffer of "temp.txt", as many
      // at a time as the translator builds there (16: the room; 15: the
      // lines put into it; 16: the lines kept, and a full block handed to
      // the host); a line it does not build there, through its own buffer.
      LineTranslator::LinesInPlace made;
      std::span<char> room;
      runStep(pass, 16, OnFailure::Report, [&] { room = linesRoom(kOutputChannel); });
      runStep(pass, 15, OnFailure::Report, [&] {
        made = translator->translateLinesInto(lines.subspan(next, stop - next), kLineEnd, room);
      });
      runStep(pass, 16, OnFailure::Report, [&] { endLinesInRoom(kOutputChannel, made.size); });
      next += made.lines;
      if (made.lineLeft) {
        std::string_view body = lines[next++];
        runStep(pass, 15, OnFailure::Report, [&] { body = translator->translate(body); });
        runStep(pass, 16, OnFailure::Report, [&] { writeLine(kOutputChannel, body); });
      }
    }
    if (stop < lines.size()) {
      runStep(pass, 13, OnFailure::Report, [&] { writeLine(kOutputChannel, lines[stop]); });
      endProgram();  // 14: the ending closes "temp.txt", which replaces the old one, and the program file
    }
    translator->expectLinesIn({});  // the next read may move the buffer
  }  // 17

  runStep(pass, 18, OnFailure::Report, [] { closeFile(kOutputChannel); });  // the new "temp.txt" in place
  runStep(pass, 19, OnFailure::Skip, [] { closeFile(kProgramChannel); });
  runStep(pass, 20, OnFailure::Skip, [] { printLine("Done. No errors reported."); });
  endProgram();  // 21
}

}  // namespace wordswap
