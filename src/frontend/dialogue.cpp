/*
 * Settles a file name and a language code, asking for what the command line leaves open, and hands
 * both to the conversion pass, whose status it returns. The steps pass results on through locals,
 * so their order matters: the menu comes before the question about it, and the number typed before
 * the code found from it. A help or version switch returns before any question.
 */
#include "frontend/dialogue.h"

#include <string>

#include "frontend/command_line.h"
#include "frontend/conversion_pass.h"
#include "frontend/languages.h"
#include "frontend/version.h"
#include "runtime/console/console_input.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"

namespace wordswap {
namespace {

// The language menu: the languages two to a line in columns, numbered from 1.
void showMenu() {
  printLine("Select language to translate into:");
  printLine("");
  for (std::size_t k = 0; k < kLanguages.size(); ++k) {
    const std::string entry = std::to_string(k + 1) + ".) " + languageNames(kLanguages[k].code).displayName;
    // An entry ends its line when it is second of a pair or last of all: with five languages, k =
    // 1, 3 and 4 do.
    const bool lineEnds = k % 2 == 1 || k + 1 == kLanguages.size();
    if (lineEnds) {
      printLine(entry);
    } else {
      printZoned(entry);
    }
  }
  printLine("");
}

}  // namespace

int runDialogue(const CommandLine& line) {
  const std::string_view commandLine = line.text;
  bool shown = false;  // the help screen or the version, which end the run
  runStep(DialogueStep::Switches, [&] {
    if (isHelpSwitch(commandLine)) {
      for (const std::string_view line : kHelpScreen) {
        printLine(line);
      }
      shown = true;
    } else if (isVersionSwitch(commandLine)) {
      outputText(versionLine("wordswap"));
      shown = true;
    }
  });
  if (shown) {
    return 0;
  }

  std::string programFileName = line.asTyped;
  runStep(DialogueStep::AskFileName, [&] {
    if (commandLine.empty()) {
      programFileName = askText("Enter filename (should end with '.TXT'): ");
      printLine("");
    }
  });

  runStep(DialogueStep::ShowMenu, [] { showMenu(); });

  float answer = 0.0F;
  runStep(DialogueStep::AskLanguage, [&] { answer = askNumber("Enter the number of the language: "); });

  std::string languageCode;
  // A number outside the menu, such as 9, leaves the code empty, and the pass is still run with
  // it.
  runStep(DialogueStep::LanguageCode, [&] { languageCode = languageCodeFor(answer); });

  runStep(DialogueStep::Progress, [] {
    printLine("");
    printStay("Getting English commands...");
  });

  // The pass runs its own numbered steps.
  return runConversion(programFileName, languageCode);
}

}  // namespace wordswap
