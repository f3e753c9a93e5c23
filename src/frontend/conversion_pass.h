// The conversion pass: the program file read through the converter into "temp.txt", in numbered steps that name each failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "runtime/failures/endings.h"
#include "runtime/files/input_file.h"
#include "runtime/files/line_writer.h"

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

// Converts the program file with the language's table into "temp.txt",
// which takes the place of the old one as the pass ends normally. Returns
// the exit status of the normal ending, 0; a failure that no step skips
// is raised (endings.h), and the files the pass holds go as it unwinds.
int runConversion(std::string_view programFileName, std::string_view languageCode);

// How the lines of a program file ended: with the file, or with the stop
// marker, which is written; or nothing was written, as the header's check
// refused the program.
enum class PassEnding { EndOfFile, StopMarker, Refused };

// What a caller asks once the header is read and before any of it is
// written, given how many lines it holds (kHeaderLines, or fewer when the
// program ends before its header does): true goes on; false ends the pass
// with nothing written. A run for scripts refuses a short program here,
// and opens its output only then.
using HeaderCheck = std::function<bool(std::size_t lines)>;

// The pass's steps 6 to 17 for one program file: its bytes read from
// `program` through the converter to `output`: its header read whole,
// then, where `headerRead` (if given) allows, copied, a line missing from
// a short file written as another copy of the last one read; its body
// translated. `output` holds the writer from the start, or once
// `headerRead` has returned true. Raises the failures the steps do not
// skip.
PassEnding translateProgram(ProgramConverter& converter, InputFile& program, std::optional<LineWriter>& output,
                            const HeaderCheck& headerRead = {});

}  // namespace wordswap
