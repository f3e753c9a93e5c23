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

constexpr std::string_view kOutputFileName = "temp.txt";

// Writes a piece of the converted program in the step that writes its part.
void writePiece(const ConvertedPiece& piece) {
  constexpr Operation pass = Operation::RunConversion;
  switch (piece.part) {
    case ProgramPart::HeaderLine:
      runStep(pass, 8, OnFailure::Report, [&] { writeLines(kOutputChannel, piece.bytes); });
      break;
    case ProgramPart::StopMarker:
      runStep(pass, 13, OnFailure::Report, [&] { writeLines(kOutputChannel, piece.bytes); });
      break;
    case ProgramPart::BodyLines:
      runStep(pass, 16, OnFailure::Report, [&] { writeLines(kOutputChannel, piece.bytes); });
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
  constexpr Operation pass = Operation::RunConversion;
  converter.restart();
  for (;;) {
    for (;;) {
      std::optional<ConvertedPiece> piece;
      const auto take = [&] { piece = converter.next(); };
      if (converter.inHeader()) {
        runStep(pass, 7, OnFailure::Report, take);
      } else {
        runStep(pass, 15, OnFailure::Report, take);
      }
      if (!piece) break;
      writePiece(*piece);
    }
    if (converter.ended()) break;
    std::string_view bytes;
    const auto read = [&] { bytes = readBlock(kProgramChannel); };
    if (converter.inHeader()) {
      runStep(pass, 7, OnFailure::Report, read);
    } else if (converter.holdsPartLine()) {
      runStep(pass, 11, OnFailure::Report, read);
    } else {
      runStep(pass, 10, OnFailure::Report, read);
    }
    if (bytes.empty()) {
      converter.finish();
    } else {
      converter.feed(bytes);
    }
  }  // 17
  // A header line missing from a short file is written as another copy of
  // the last one read (an empty line when none was).
  for (std::size_t line = converter.lines(); line < kHeaderLines; ++line) {
    runStep(pass, 8, OnFailure::Report, [&] { writeLine(kOutputChannel, converter.lastHeaderLine()); });
  }
  return converter.stopped() ? PassEnding::StopMarker : PassEnding::EndOfFile;
}

// The pass's steps are numbered once for the whole pass; each runStep names
// its number and what its failure does. The skip-on-failure mode is armed
// first, but nothing the user owns may be lost silently: the program file
// must open, and every line must reach "temp.txt", or the run ends with the
// report. Only closing the program file and the final message are
// skipped.
//
// An old "temp.txt" is never deleted: the new one is written beside it and
// takes its place when the pass ends normally, when step 18 closes it or,
// after the stop marker, when the ending does. Every other ending leaves
// the old one as it was.
void runConversion(std::string_view programFileName, std::string_view languageCode) {
  constexpr Operation pass = Operation::RunConversion;
  std::optional<ProgramConverter> converter;  // its translator prepared once the table is loaded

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
    converter.emplace(loadCommandTable(languageCode),
                      ConversionChoice{translatorModeFrom(std::getenv(kPlainRuleVariable))});
  });

  runStep(pass, 5, OnFailure::Report, [] {
    openFile(kOutputChannel, kOutputFileName, FileMode::LineOutput, Creation::ReplaceOnClose, NameRule::AsGiven);
  });

  if (translateProgram(*converter) == PassEnding::StopMarker) {
    endProgram();  // 14: the ending closes "temp.txt", which replaces the old one, and the program file
  }

  runStep(pass, 18, OnFailure::Report, [] { closeFile(kOutputChannel); });  // the new "temp.txt" in place
  runStep(pass, 19, OnFailure::Skip, [] { closeFile(kProgramChannel); });
  runStep(pass, 20, OnFailure::Skip, [] { printLine("Done. No errors reported."); });
  endProgram();  // 21
}

}  // namespace wordswap
