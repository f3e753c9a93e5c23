#include "conversion/conversion_pass.h"

#include <optional>
#include <string>

#include "conversion/line_translator.h"
#include "runtime/console_output.h"
#include "runtime/endings.h"
#include "runtime/file_channels.h"
#include "tables/command_table.h"
#include "tables/table_loader.h"

namespace wordswap {
namespace {

constexpr int kProgramChannel = 1;
constexpr int kOutputChannel = 2;
constexpr int kHeaderLines = 5;
constexpr std::string_view kOutputFileName = "temp.txt";
constexpr std::string_view kStopMarker = "\\STOP92\\";

}  // namespace

// The pass's steps are numbered once for the whole pass; each runStep names
// its number and what its failure does. The skip-on-failure mode is armed
// first, but nothing the user owns may be lost silently: the program file
// must open, and every line must reach "temp.txt", or the run ends with the
// report. Only the deletion of an old "temp.txt", the end of a short file
// in the header, closing the program file and the final message are
// skipped.
void runConversion(std::string_view programFileName, std::string_view languageCode) {
  constexpr Operation pass = Operation::RunConversion;
  std::string headerLine;
  std::string bodyLine;   // a body line that could not be read in place
  std::string_view body;  // the body line, in the program file's buffer, bodyLine or the translator
  std::optional<LineTranslator> translator;  // prepared once the table is loaded

  armSkipOnFailure();  // 1

  runStep(pass, 2, OnFailure::Report, [&] {
    // Deleting "temp.txt" must never destroy the program file itself.
    if (namesSameFile(programFileName, kOutputFileName)) {
      throw RunError(err::FileAlreadyOpen);
    }
  });
  runStep(pass, 2, OnFailure::Skip, [] { deleteFiles(kOutputFileName); });

  runStep(pass, 3, OnFailure::Report,
          [&] { openFile(kProgramChannel, programFileName, FileMode::LineInput); });

  runStep(pass, 4, OnFailure::Report, [&] {
    loadCommandTable(languageCode);
    translator.emplace(commandTable());
  });

  runStep(pass, 5, OnFailure::Report,
          [] { openFile(kOutputChannel, kOutputFileName, FileMode::LineOutput); });

  // 6 and 9: the header counter. A header line missing from a short file is
  // written as another copy of the last one read.
  for (int headerCounter = 1; headerCounter <= kHeaderLines; ++headerCounter) {
    runStep(pass, 7, OnFailure::SkipEndOfFile, [&] { readLine(kProgramChannel, headerLine); });
    runStep(pass, 8, OnFailure::Report, [&] { writeLine(kOutputChannel, headerLine); });
  }

  for (;;) {
    bool atEnd = false;
    runStep(pass, 10, OnFailure::Report, [&] { atEnd = atEndOfFile(kProgramChannel); });
    if (atEnd) {
      break;  // on to step 18
    }
    runStep(pass, 11, OnFailure::Report, [&] { body = readLineView(kProgramChannel, bodyLine); });
    if (body == kStopMarker) {  // 12
      runStep(pass, 13, OnFailure::Report, [&] { writeLine(kOutputChannel, body); });
      endProgram();  // 14: the ending closes "temp.txt" and the program file
    }
    runStep(pass, 15, OnFailure::Report, [&] { body = translator->translate(body); });
    runStep(pass, 16, OnFailure::Report, [&] { writeLine(kOutputChannel, body); });
  }  // 17

  runStep(pass, 18, OnFailure::Report, [] { closeFile(kOutputChannel); });
  runStep(pass, 19, OnFailure::Skip, [] { closeFile(kProgramChannel); });
  runStep(pass, 20, OnFailure::Skip, [] { printLine("Done. No errors reported."); });
  endProgram();  // 21
}

}  // namespace wordswap
