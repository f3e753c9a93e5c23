// The command-line text a run starts from, and the help switch.
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

// The text after the program's name as the program works with it: the text
// ends before the first carriage return or NUL, leading spaces are removed
// and the letters a-z are upper-cased; nothing else changes.
std::string normalizeCommandLine(std::string_view raw);

// The host hands the arguments over split into words; joined with single
// spaces they stand for the text typed after the program's name.
std::string commandLineText(int argc, const char* const* argv);

// "/?" or "/HELP", or "--HELP" or "-H" as a POSIX user writes them;
// exactly, since the text is already upper-cased.
bool isHelpSwitch(std::string_view commandLine);

// "--VERSION", exactly.
bool isVersionSwitch(std::string_view commandLine);

}  // namespace wordswap
