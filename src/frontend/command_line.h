// The command-line text a run starts from, and the help switch.
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

// The text after the program's name as typed: it ends before the first
// carriage return or NUL, and leading spaces are removed; nothing else
// changes.
std::string trimCommandLine(std::string_view raw);

// The same text as the program works with it: the letters a-z upper-cased.
std::string normalizeCommandLine(std::string_view raw);

// The command line of a run. The host hands the arguments over split into
// words; joined with single spaces they stand for the text typed after the
// program's name. The program file's name is the text as typed, which the
// name rule looks up exactly first, then without regard to case.
struct CommandLine {
  std::string text;     // normalized
  std::string asTyped;  // trimmed, its letters as typed
};
CommandLine commandLineOf(int argc, const char* const* argv);

// "/?" or "/HELP", exactly, since the text is already upper-cased; also
// "--HELP" and "-H", which reach the dialogue only after leading spaces
// ("  -h"): an argument that begins with "-" makes a command line of options.
bool isHelpSwitch(std::string_view commandLine);

// "--VERSION", exactly (after leading spaces, as above).
bool isVersionSwitch(std::string_view commandLine);

}  // namespace wordswap
