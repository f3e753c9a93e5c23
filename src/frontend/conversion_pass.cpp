#include "frontend/conversion_pass.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "conversion/program_converter.h"
#include "frontend/table_loader.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/files/file_channels.h"
#include "tables/command_table.h"

namespace wordswap {
namespace {

// Writes a piece of the converted program in the step that writes its part.
void writePiece(const ConvertedPiece& piece) {
  switch (piece.part) {
    case ProgramPart::HeaderLine:
      runStep(PassStep::WriteHeaderLine, [&] { writeLines(kOutputChannel, piece.bytes); });
      break;
    case ProgramPart::StopMarker:
      runStep(PassStep::WriteStopMarker, [&] { writeLines(kOutputChannel, piece.bytes); });
      break;
    case ProgramPart::BodyLines:
      runStep(PassStep::WriteLines, [&] { writeLines(kOutputChannel, piece.bytes); });
      break;
  }
}

}  // namespace

// The bytes are read a block at a time and the converter gives what they
// convert to, a piece at a time: a header line (steps 7 and 8, the header
// counter of 6 and 9 its count of lines), a block of body lines (steps 11,
// 12, 15 and 16; 10 is a read where no line is begun), or the stop marker
// (13), which ends the pass.
PassEnding translateProgram(ProgramConverter& converter) {
  converter.restart();
  for (;;) {
    for (;;) {
      std::optional<ConvertedPiece> piece;
      runStep(converter.inHeader() ? PassStep::ReadHeaderLine : PassStep::TranslateLines,
              [&] { piece = converter.next(); });
      if (!piece) break;
      writePiece(*piece);
    }
    if (converter.ended()) break;
    const PassStep read = converter.inHeader()       ? PassStep::ReadHeaderLine
                          : converter.holdsPartLine() ? PassStep::ReadLines
                                                      : PassStep::TestEndOfFile;
    std::string_view bytes;
    runStep(read, [&] { bytes = readBlock(kProgramChannel); });
    if (bytes.empty()) {
      converter.finish();
    } else {
      converter.feed(bytes);
    }
  }  // 17
  // A header line missing from a short file is written as another copy of
  // the last one read (an empty line when none was).
  for (std::size_t line = converter.lines(); line < kHeaderLines; ++line) {
    runStep(PassStep::WriteHeaderLine, [&] { writeLine(kOutputChannel, converter.lastHeaderLine()); });
  }
  return converter.stopped() ? PassEnding::StopMarker : PassEnding::EndOfFile;
}

// The pass's steps are numbered once for the whole pass (PassStep, which
// also says what each failure does). The skip-on-failure mode is armed
// first, but nothing the user owns may be lost silently: the program file
// must open, and every line must reach "temp.txt", or the run ends with
// the report.
//
// An old "temp.txt" is never deleted: the new one is written beside it and
// takes its place when the pass ends normally, when step 18 closes it or,
// after the stop marker, when the ending does. Every other ending leaves
// the old one as it was.
void runConversion(std::string_view programFileName, std::string_view languageCode) {
  std::optional<ProgramConverter> converter;  // its translator prepared once the table is loaded

  armSkipOnFailure();  // 1

  runStep(PassStep::CheckProgramFile, [&] {
    // Replacing "temp.txt" must never replace the program file itself.
    if (namesSameFile(programFileName, kOutputFileName, NameRule::AsGiven)) {
      throw RunError(err::FileAlreadyOpen);
    }
  });

  runStep(PassStep::OpenProgram, [&] { openFile(kProgramChannel, programFileName, FileMode::LineInput); });

  runStep(PassStep::LoadTable, [&] {
    converter.emplace(loadCommandTable(languageCode),
                      ConversionChoice{translatorModeFrom(std::getenv(kPlainRuleVariable))});
  });

  runStep(PassStep::CreateOutput, [] {
    openFile(kOutputChannel, kOutputFileName, FileMode::LineOutput, Creation::ReplaceOnClose, NameRule::AsGiven);
  });

  if (translateProgram(*converter) == PassEnding::StopMarker) {
    endProgram();  // 14: the ending closes "temp.txt", which replaces the old one, and the program file
  }

  runStep(PassStep::CloseOutput, [] { closeFile(kOutputChannel); });  // the new "temp.txt" in place
  runStep(PassStep::CloseProgram, [] { closeFile(kProgramChannel); });
  runStep(PassStep::PrintDone, [] { printLine("Done. No errors reported."); });
  endProgram();  // 21
}

}  // namespace wordswap
