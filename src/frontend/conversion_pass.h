// The conversion pass: the program file read through the converter into "temp.txt", in numbered steps that name each failure.
#pragma once

#include <string_view>

namespace wordswap {

class ProgramConverter;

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
