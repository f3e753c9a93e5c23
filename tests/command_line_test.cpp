// The command-line text, the help switch and the language menu's mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "frontend/command_line.h"
#include "frontend/languages.h"

namespace wordswap {
namespace {

// Checks three front-end mappings: raw arguments to command-line text, that text to the help and
// version switches, and a menu number to a language code. commandLineOf yields the text both
// upper-cased and as typed. The switch tests compare with the upper-cased form, so normalizing has
// to come first.
TEST(CommandLine, LeadingSpacesGoLettersAreUpperCasedAndTheTextEndsAtCrOrNul) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"prog.txt", "PROG.TXT"},
      {"  my prog.txt  ", "MY PROG.TXT  "},
      {"\tprog", "\tPROG"},  // only spaces are leading blanks
      {"a\xE4z{}1", "A\xE4Z{}1"},
      {"abc\rdef", "ABC"},
      {std::string_view("abc\0def", 7), "ABC"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [raw, text] : cases) {
    EXPECT_EQ(normalizeCommandLine(raw), text) << '[' << raw << ']';
  }
  // The arguments after the program name are joined with one space each, so the empty one leaves
  // two spaces before "x"; the leading spaces of "  my" are dropped.
  const char* argv[] = {"wordswap", "  my", "prog.txt", "", "x"};
  EXPECT_EQ(commandLineOf(5, argv).text, "MY PROG.TXT  X");
  EXPECT_EQ(commandLineOf(5, argv).asTyped, "my prog.txt  x");
  EXPECT_EQ(commandLineOf(1, argv).text, "");
  EXPECT_EQ(trimCommandLine("  My\rProg"), "My");
}

// The whole text must match: a trailing space, an extra word or lower case makes it an ordinary
// command line.
TEST(CommandLine, HelpAndVersionSwitchesAreExactlyTheSwitches) {
  // The text as the program sees it, already upper-cased.
  const std::tuple<std::string_view, bool, bool> cases[] = {
      {"/?", true, false},         {"/HELP", true, false},     {"--HELP", true, false},
      {"-H", true, false},         {"--VERSION", false, true}, {"/? ", false, false},
      {"/HELPX", false, false},    {"/help", false, false},    {"--help", false, false},
      {"-H ", false, false},       {"--H", false, false},      {"-HELP", false, false},
      {"-V", false, false},        {"--VERSION X", false, false}, {"-?", false, false},
      {"", false, false},
  };
  for (const auto& [text, help, version] : cases) {
    EXPECT_EQ(isHelpSwitch(text), help) << '[' << text << ']';
    EXPECT_EQ(isVersionSwitch(text), version) << '[' << text << ']';
  }
}

TEST(LanguageMenu, SinglePrecisionEqualityPicksTheCode) {
  EXPECT_EQ(languageCodeFor(1.0F), "PORT");
  EXPECT_EQ(languageCodeFor(2.0F), "FRENCH");
  EXPECT_EQ(languageCodeFor(3.0F), "ITALIAN");
  EXPECT_EQ(languageCodeFor(4.0F), "GERMAN");
  EXPECT_EQ(languageCodeFor(5.0F), "SPANISH");
  // Nothing is rounded: even the float next above 2 gives no code.
  for (const float other : {0.0F, 6.0F, -1.0F, 2.5F, std::nextafter(2.0F, 3.0F), -2.0F}) {
    EXPECT_EQ(languageCodeFor(other), "") << other;
  }
}

}  // namespace
}  // namespace wordswap
