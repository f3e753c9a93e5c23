// The front end's dialogue: the help screen, the program file name, the language menu, the hand-over to the conversion pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/command_line.h"
#include "runtime/failures/endings.h"

namespace wordswap {

// The steps of the dialogue; the number is the offset of the address a
// failure report shows (0101:0005 for AskLanguage). Every failure ends the
// run with the report: the mode is not armed yet.
enum class DialogueStep : std::uint16_t {
  Switches = 2,      // the help screen or the version, after which the run ends
  AskFileName = 3,   // when the command line names no file
  ShowMenu = 4,
  AskLanguage = 5,
  LanguageCode = 6,  // the menu answer's LanguageCode
  Progress = 7,      // "Getting English commands..."
};
constexpr Operation operationOf(DialogueStep) { return Operation::Dialogue; }
constexpr std::optional<OnFailure> onFailureOf(DialogueStep step) {
  switch (step) {
    case DialogueStep::Switches:
    case DialogueStep::AskFileName:
    case DialogueStep::ShowMenu:
    case DialogueStep::AskLanguage:
    case DialogueStep::LanguageCode:
    case DialogueStep::Progress:
      return OnFailure::Report;
  }
  return std::nullopt;  // a number that names no step
}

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

// Runs the dialogue from the command line and hands over to the conversion
// pass, or shows the help screen or the version. Returns the exit status
// of the normal ending, 0; a failure that no step skips is raised
// (endings.h).
int runDialogue(const CommandLine& commandLine);

}  // namespace wordswap
