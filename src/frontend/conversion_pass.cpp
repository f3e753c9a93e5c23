#include "frontend/conversion_pass.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/program_converter.h"
#include "frontend/table_loader.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"
#include "runtime/files/file_names.h"
#include "runtime/files/output_file.h"
#include "tables/command_table.h"

namespace wordswap {
namespace {

// Writes a piece of the body, lines or the stop marker, in the step that
// writes its part (the header's lines are held and written by HeldHeader).
void writeBodyPiece(LineWriter& output, const ConvertedPiece& piece) {
  const PassStep step = piece.part == ProgramPart::StopMarker ? PassStep::WriteStopMarker : PassStep::WriteLines;
  runStep(step, [&] { output.writeLines(piece.bytes); });
}

// The next piece of the converted program, in the step of its part.
std::optional<ConvertedPiece> nextPiece(ProgramConverter& converter) {
  std::optional<ConvertedPiece> piece;
  runStep(converter.inHeader() ? PassStep::ReadHeaderLine : PassStep::TranslateLines,
          [&] { piece = converter.next(); });
  return piece;
}

// Gives the converter the program's next block of bytes, or tells it that
// there are no more, in the step of the read: a header line's, one that
// goes on a line begun, or one where no line has begun.
void feedNextBlock(ProgramConverter& converter, InputFile& program) {
  const PassStep read = converter.inHeader()       ? PassStep::ReadHeaderLine
                        : converter.holdsPartLine() ? PassStep::ReadLines
                                                    : PassStep::TestEndOfFile;
  std::string_view bytes;
  runStep(read, [&] { bytes = program.readBlock(); });
  if (bytes.empty()) {
    converter.finish();
  } else {
    converter.feed(bytes);
  }
}

// A program's header lines, held until the header is whole or the program
// has ended before it, then written once the caller allows it.
class HeldHeader {
 public:
  HeldHeader(const ProgramConverter& converter, std::optional<LineWriter>& output, const HeaderCheck& allows)
      : converter_(converter), output_(output), allows_(allows) {}

  void hold(std::string_view lines) { lines_ += lines; }
  bool written() const { return written_; }

  // Writes the lines held, and for a short program another copy of the
  // last one read (an empty line when none was) for each line it lacks;
  // false, with nothing written, when the caller refuses the program.
  bool write() {
    written_ = true;
    if (allows_ && !allows_(converter_.lines())) return false;
    runStep(PassStep::WriteHeaderLine, [&] { output_->writeLines(lines_); });
    for (std::size_t line = converter_.lines(); line < kHeaderLines; ++line) {
      runStep(PassStep::WriteHeaderLine, [&] { output_->writeLine(converter_.lastHeaderLine()); });
    }
    return true;
  }

 private:
  const ProgramConverter& converter_;
  std::optional<LineWriter>& output_;
  const HeaderCheck& allows_;
  std::string lines_;  // with their ends
  bool written_ = false;
};

}  // namespace

// The bytes are read a block at a time and the converter gives what they
// convert to, a piece at a time: a header line (steps 7 and 8, the header
// counter of 6 and 9 its count of lines), a block of body lines (steps 11,
// 12, 15 and 16; 10 is a read where no line is begun), or the stop marker
// (13), which ends the pass. The header is held until it is whole, or the
// program has ended before it, and written only then, once `headerRead`
// allows it.
PassEnding translateProgram(ProgramConverter& converter, InputFile& program, std::optional<LineWriter>& output,
                            const HeaderCheck& headerRead) {
  converter.restart();
  HeldHeader header(converter, output, headerRead);
  for (;;) {
    while (const std::optional<ConvertedPiece> piece = nextPiece(converter)) {
      if (piece->part != ProgramPart::HeaderLine) {
        writeBodyPiece(*output, *piece);
        continue;
      }
      header.hold(piece->bytes);
      if (!converter.inHeader() && !header.write()) return PassEnding::Refused;
    }
    if (converter.ended()) break;
    feedNextBlock(converter, program);
  }  // 17
  if (!header.written() && !header.write()) return PassEnding::Refused;
  return converter.stopped() ? PassEnding::StopMarker : PassEnding::EndOfFile;
}

// The pass's steps are numbered once for the whole pass (PassStep, which
// also says what each failure does). The skip-on-failure mode is armed
// first, but nothing the user owns may be lost silently: the program file
// must open, and every line must reach "temp.txt", or the run ends with
// the report.
//
// An old "temp.txt" is never deleted: the new one is written beside it and
// takes its place when the pass ends normally, when step 18 commits it or,
// after the stop marker, the ending does. On every other way the pass ends,
// the writer goes unwinding before its commit and the old one stays as it
// was.
int runConversion(std::string_view programFileName, std::string_view languageCode) {
  std::optional<ProgramConverter> converter;  // its translator prepared once the table is loaded
  std::optional<InputFile> program;
  std::optional<LineWriter> output;

  armSkipOnFailure();  // 1

  runStep(PassStep::CheckProgramFile, [&] {
    // Replacing "temp.txt" must never replace the program file itself.
    if (namesSameFile(programFileName, kOutputFileName, NameRule::AsGiven)) {
      throw RunError(err::FileAlreadyOpen);
    }
  });

  runStep(PassStep::OpenProgram, [&] { program.emplace(InputFile::open(programFileName)); });

  runStep(PassStep::LoadTable, [&] {
    converter.emplace(loadCommandTable(languageCode),
                      ConversionChoice{translatorModeFrom(std::getenv(kPlainRuleVariable))});
  });

  runStep(PassStep::CreateOutput, [&] {
    output.emplace(OutputFile::open(findOutputTarget(std::string(kOutputFileName), OutputNaming::OwnName)));
  });

  // From the rename of the new "temp.txt" on, the ending signals wait for
  // the exit, so a run that has replaced it ends with its own status.
  const CommitOptions lastOutput{.endsRun = true};
  if (translateProgram(*converter, *program, output) == PassEnding::StopMarker) {
    // 14: the ending closes the program file and puts "temp.txt" in place.
    runStep(EndingStep::CloseFiles, [&] {
      program.reset();
      output->commit(lastOutput);
    });
    return 0;
  }

  runStep(PassStep::CloseOutput, [&] { output->commit(lastOutput); });
  runStep(PassStep::CloseProgram, [&] { program->close(); });
  runStep(PassStep::PrintDone, [] { printLine("Done. No errors reported."); });
  return 0;  // 21
}

}  // namespace wordswap
