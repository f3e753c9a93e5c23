// The conversion pass: the program file through the table into "temp.txt".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace wordswap {

class LineTranslator;

// The channels of the pass: the program file, and its converted program.
inline constexpr int kProgramChannel = 1;
inline constexpr int kOutputChannel = 2;

// Converts the program file with the language's table and ends the run.
[[noreturn]] void runConversion(std::string_view programFileName, std::string_view languageCode);

// How the lines of a program file ended: with the file, or with the stop
// marker, which is written.
enum class PassEnding { EndOfFile, StopMarker };

// The header of a program file: its first five lines, copied unchanged.
inline constexpr int kHeaderLines = 5;
struct ProgramHeader {
  // A line missing from a short file is another copy of the last one read
  // (empty when the file holds no line).
  std::array<std::string, kHeaderLines> lines;
  // How many of them the file held: fewer than kHeaderLines when it ended
  // before its header did.
  int linesRead = 0;
};

// The pass's steps 6, 7 and 9 for one program file: its header lines read
// from the program channel, which is open, before any of them is written.
// The end of the file is skipped; other failures are raised.
ProgramHeader readProgramHeader();

// The pass's steps 8 and 10 to 17 for one program file: `header` written
// and the body translated, from the program channel to the output channel,
// which are open. Raises the failures the steps do not skip.
PassEnding translateProgram(LineTranslator& translator, const ProgramHeader& header);

}  // namespace wordswap
