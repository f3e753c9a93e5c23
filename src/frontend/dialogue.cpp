#include "frontend/dialogue.h"

#include "frontend/command_line.h"
#include "frontend/conversion_pass.h"
#include "frontend/version.h"
#include "runtime/console/console_input.h"
#include "runtime/console/console_output.h"
#include "runtime/failures/endings.h"

namespace wordswap {
namespace {

struct MenuEntry {
  float answer;
  std::string_view languageCode;
};

constexpr MenuEntry kLanguageMenu[] = {
    {1.0F, "PORT"}, {2.0F, "FRENCH"}, {3.0F, "ITALIAN"}, {4.0F, "GERMAN"}, {5.0F, "SPANISH"},
};

}  // namespace

std::string_view languageCodeFor(float answer) {
  for (const MenuEntry& entry : kLanguageMenu) {
    if (answer == entry.answer) {
      return entry.languageCode;
    }
  }
  return {};
}

void runDialogue(const CommandLine& line) {
  const std::string_view commandLine = line.text;
  runStep(DialogueStep::Switches, [&] {
    if (isHelpSwitch(commandLine)) {
      for (const std::string_view line : kHelpScreen) {
        printLine(line);
      }
      endProgram();
    }
    if (isVersionSwitch(commandLine)) {
      // A line for scripts to read, so it ends with LF alone, as the
      // table tool's does, not with the console's CR LF.
      outputText("wordswap " + std::string(kVersion) + "\n");
      endProgram();
    }
  });

  std::string programFileName = line.asTyped;
  runStep(DialogueStep::AskFileName, [&] {
    if (commandLine.empty()) {
      programFileName = askText("Enter filename (should end with '.TXT'): ");
      printLine("");
    }
  });

  runStep(DialogueStep::ShowMenu, [] {
    printLine("Select language to translate into:");
    printLine("");
    printZoned("1.) Portugese");
    printLine("2.) French");
    printZoned("3.) Italian");
    printLine("4.) German");
    printLine("5.) Spanish");
    printLine("");
  });

  float answer = 0.0F;
  runStep(DialogueStep::AskLanguage, [&] { answer = askNumber("Enter the number of the language: "); });

  std::string languageCode;
  runStep(DialogueStep::LanguageCode, [&] { languageCode = languageCodeFor(answer); });

  runStep(DialogueStep::Progress, [] {
    printLine("");
    printStay("Getting English commands...");
  });

  // The pass runs its own numbered steps and ends the run.
  runConversion(programFileName, languageCode);
}

}  // namespace wordswap
