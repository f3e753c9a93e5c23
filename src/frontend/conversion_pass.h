// The conversion pass: the program file read through the converter into "temp.txt", in numbered steps that name each failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/failures/endings.h"

namespace wordswap {

// The pass's steps, numbered once for the whole pass: the number is the
// offset of the address a failure report shows (0302:0003 for OpenProgram).
// The steps that cannot fail run outside runStep and have no enumerator:
// 1 arms the skip-on-failure mode, 6 and 9 count the header lines, 12
// compares a body line with the stop marker, 14 and 21 end the run, 17
// goes on with the next line.
enum class PassStep : std::uint16_t {
  CheckProgramFile = 2,  // the program file is not "temp.txt" itself
  OpenProgram = 3,
  LoadTable = 4,
  CreateOutput = 5,
  ReadHeaderLine = 7,
  WriteHeaderLine = 8,
  TestEndOfFile = 10,  // a read where no line has begun
  ReadLines = 11,      // a read that goes on a line begun
  WriteStopMarker = 13,
  TranslateLines = 15,
  WriteLines = 16,
  CloseOutput = 18,
  CloseProgram = 19,
  PrintDone = 20,
};
constexpr Operation operationOf(PassStep) { return Operation::RunConversion; }

// What a step's failure does: once the mode is armed, only closing the
// program file and the final message are skipped; nothing the user owns
// may be lost silently, so every other failure ends the run with the
// report.
constexpr std::optional<OnFailure> onFailureOf(PassStep step) {
  switch (step) {
    case PassStep::CloseProgram:
    case PassStep::PrintDone:
      return OnFailure::Skip;
    case PassStep::CheckProgramFile:
    case PassStep::OpenProgram:
    case PassStep::LoadTable:
    case PassStep::CreateOutput:
    case PassStep::ReadHeaderLine:
    case PassStep::WriteHeaderLine:
    case PassStep::TestEndOfFile:
    case PassStep::ReadLines:
    case PassStep::WriteStopMarker:
    case PassStep::TranslateLines:
    case PassStep::WriteLines:
    case PassStep::CloseOutput:
      return OnFailure::Report;
  }
  return std::nullopt;  // a number that names no step
}

// Whether a step's failure concerns the output (creating, writing or
// closing it) rather than the program file.
constexpr bool concernsTheOutput(PassStep step) {
  switch (step) {
    case PassStep::CreateOutput:
    case PassStep::WriteHeaderLine:
    case PassStep::WriteStopMarker:
    case PassStep::WriteLines:
    case PassStep::CloseOutput:
      return true;
    default:
      return false;
  }
}

class ProgramConverter;

// The file the dialogue's pass, and a run for scripts given no output,
// writes the converted program to, in the current folder.
inline constexpr std::string_view kOutputFileName = "temp.txt";

// The channels of the pass: the program file, and its converted program.
inline constexpr int kProgramChannel = 1;
inline constexpr int kOutputChannel = 2;

// Converts the program file with the language's table and ends the run.
[[noreturn]] void runConversion(std::string_view programFileName, std::string_view languageCode);

// How the lines of a program file ended: with the file, or with the stop
// marker, which is written.
enum class PassEnding { EndOfFile, StopMarker };

// The pass's steps 6 to 17 for one program file: its bytes read from the
// program channel through the converter (its header copied, a header line
// missing from a short file written as another copy of the last one read,
// its body translated) to the output channel; both are open. Raises the
// failures the steps do not skip.
PassEnding translateProgram(ProgramConverter& converter);

}  // namespace wordswap
