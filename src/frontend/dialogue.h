// The front end's dialogue: the help screen, the program file name, the language menu, the hand-over to the conversion pass.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frontend/command_line.h"

namespace wordswap {

// The help screen, one printLine each.
inline constexpr std::array<std::string_view, 11> kHelpScreen{
    "",
    "Quorridge",
    "by Vellacourt",
    "",
    "Written in C++20",
    "",
    "",
    "This program is designed to take a TI-89 text program and",
    "convert it's commands into another language (Portugese, French,",
    "Italian, German, or Spanish).",
    "For more information, see the \"README.TXT\" file.",
};

// The language code of a menu answer, compared in single precision; empty
// when the answer matches no entry.
std::string_view languageCodeFor(float answer);

// Runs the dialogue from the command line and hands over to the conversion
// pass, or ends the run after the help screen or the version.
[[noreturn]] void runDialogue(const CommandLine& commandLine);

}  // namespace wordswap
