// The command line of options: which command lines are options, the forms getopt_long reads, and what does not fit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontend/script_command_line.h"
#include "frontend/script_messages.h"
#include "support/process.h"

namespace wordswap {
namespace {

// Taking an initializer_list lets a call write its command line as a braced list. The views don't
// own their text; they stay valid here because they refer to string literals, so a temporary
// std::string must not be passed in.
std::vector<std::string_view> words(std::initializer_list<std::string_view> list) { return list; }

// Brackets keep argument borders visible in a failure message: "my" and "prog.txt" give
// [my][prog.txt], one empty argument gives [], and an empty list gives no text at all.
std::string shown(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (const std::string_view argument : arguments) text += "[" + std::string(argument) + "]";
  return text;
}

// Any argument that begins with "-" and is longer than "-" makes a command
// line of options, also one the dialogue took as a file name before
// (-x, --he, -L, --verbose=1): those are now options, known or not.
TEST(ScriptCommandLine, AnArgumentThatBeginsWithADashMakesOptionsKnownOrNot) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool options;
  };
  // Only the first byte and the length of an argument count, so "--" by itself already makes
  // options. In {"my", "-", "-x"} the first two would leave the line to the dialogue and the third
  // decides; "  -h" begins with a space and does not count.
  const std::vector<Case> cases = {
      {{"-l", "fr", "PROG.TXT"}, true}, {{"PROG.TXT", "-lfr"}, true}, {{"--language=fr", "A"}, true},
      {{"-v"}, true},                   {{"--", "-l"}, true},         {{"--"}, true},
      {{"-x"}, true},                   {{"--he"}, true},             {{"-L", "fr"}, true},
      {{"--LANGUAGE=fr"}, true},        {{"--verbose=1"}, true},      {{"-h"}, true},
      {{"--help"}, true},               {{"--version"}, true},        {{"my", "-", "-x"}, true},
      // The dialogue's: no argument begins with "-" and is longer.
      {{"PROG.TXT"}, false},            {{"-"}, false},               {{"/?"}, false},
      {{"/HELP"}, false},               {{"my", "prog.txt"}, false},  {{"  -h"}, false},
      {{"x-y"}, false},                 {{""}, false},                {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(asksForOptions(c.arguments), c.options) << shown(c.arguments);
}

// The test creates none of the files it names, so the expected results rest on the words of the
// command line alone.
TEST(ScriptCommandLine, ReadsEveryFormOfItsOptionsBeforeAndAfterTheFiles) {
  // One line mixes the forms: "-lFr" carries its value attached, "-t" and "--directory" take the
  // next argument, and files stand between them. The first "-v" sets verbose; "--" then ends the
  // options, so "-C.TXT" and the second "-v" are files.
  const ScriptCommand command =
      parseScriptCommandLine(words({"A.TXT", "-lFr", "-t", "my table.bin", "B.TXT", "--directory", "out", "-v",
                                    "--", "-C.TXT", "-v"}));
  EXPECT_EQ(command.request, ScriptRequest::Convert);
  EXPECT_EQ(command.options.languageCode, "FRENCH");
  EXPECT_EQ(command.options.table, "my table.bin");
  EXPECT_EQ(command.options.directory, "out");
  // Without -o the output stays an empty optional, which keeps "not given" apart from any name
  // that could be given.
  EXPECT_FALSE(command.options.output.has_value());
  EXPECT_TRUE(command.options.verbose);
  EXPECT_EQ(command.options.files, (std::vector<std::string>{"A.TXT", "B.TXT", "-C.TXT", "-v"}));
  // The argument of outputFor is an index into files, here that of A.TXT.
  EXPECT_EQ(command.options.outputFor(0), "out/A.TXT");

  const ScriptCommand one = parseScriptCommandLine(words({"--language=5", "--output=-", "sub/P.txt"}));
  EXPECT_EQ(one.options.languageCode, "SPANISH");
  // With -o the value is the output as given; the folder and name of sub/P.txt play no part.
  EXPECT_EQ(one.options.outputFor(0), "-");
  // The first "-" is a file and the last one is the value of -o, so files holds a single "-".
  EXPECT_EQ(parseScriptCommandLine(words({"-", "-lfr", "-o", "-"})).options.files, std::vector<std::string>{"-"});
  // In a cluster, -l takes what follows it as its value; here nothing follows in "-vl", so the
  // next argument, "it", is taken.
  EXPECT_EQ(parseScriptCommandLine(words({"-vl", "it", "P"})).options.languageCode, "ITALIAN");
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "pt", "P"})).options.languageCode, "PORT");
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "pt", "P"})).options.outputFor(0), "temp.txt");
  // The folder part a/b is dropped and the slash that ends "out/" is not doubled, which gives
  // out/P.TXT.
  EXPECT_EQ(parseScriptCommandLine(words({"-t", "T", "-d", "out/", "a/b/P.TXT"})).options.outputFor(0), "out/P.TXT");
  // Standard input alone goes to standard output, as a filter's does.
  EXPECT_EQ(parseScriptCommandLine(words({"-lfr", "-"})).options.outputFor(0), "-");
  // An output named with -o goes before the default of standard output for "-".
  EXPECT_EQ(parseScriptCommandLine(words({"-lfr", "-", "-o", "x"})).options.outputFor(0), "x");
  EXPECT_EQ(parseScriptCommandLine(words({"-lfr", "-d", "D", "P"})).options.outputFor(0), "D/P");

  // Long names cut short where no other begins so, the value after "=" or
  // as the next argument.
  const ScriptCommand shortened =
      parseScriptCommandLine(words({"--lang=fr", "--verb", "--out", "x", "--tab=T", "P"}));
  // "--verb" is long enough because --version parts from --verbose after "--ver"; one letter less
  // would be ambiguous.
  EXPECT_EQ(shortened.options.languageCode, "FRENCH");
  EXPECT_TRUE(shortened.options.verbose);
  EXPECT_EQ(shortened.options.output, "x");
  EXPECT_EQ(shortened.options.table, "T");
  EXPECT_EQ(parseScriptCommandLine(words({"--d", "D", "-lfr", "P"})).options.directory, "D");

  // Options after the files also where POSIXLY_CORRECT would stop at the
  // first file; each parse starts afresh.
  const testing::ScopedVariables posix(testing::Variables{{"POSIXLY_CORRECT", "1"}});
  // P stands first on purpose: a parser that stopped there would count "-lfr", "-o" and "-" as
  // files and find no language.
  const ScriptCommand posixly = parseScriptCommandLine(words({"P", "-lfr", "-o", "-"}));
  EXPECT_EQ(posixly.options.files, std::vector<std::string>{"P"});
  EXPECT_EQ(posixly.options.languageCode, "FRENCH");
  EXPECT_EQ(posixly.options.output, "-");
}

// -w goes with every other option, combined as short options are.
TEST(ScriptCommandLine, WholeWordsIsAnOptionLikeTheOthers) {
  // In "-wlfr" the w is read first and l then takes the rest, "fr", as its value. The order
  // matters: any letter put after l would become part of the language name.
  const std::vector<std::vector<std::string_view>> asked = {
      {"-w", "-lfr", "P"}, {"--whole-words", "-lfr", "P"}, {"--whole", "-lfr", "P"},
      {"-wv", "-lfr", "P"}, {"-wlfr", "P"},                 {"P", "-vwlfr"},
      {"-t", "T", "-o", "-", "P", "-w"},
  };
  for (const auto& arguments : asked) {
    EXPECT_TRUE(parseScriptCommandLine(arguments).options.wholeWords) << shown(arguments);
  }
  EXPECT_EQ(parseScriptCommandLine(words({"-wlfr", "P"})).options.languageCode, "FRENCH");
  EXPECT_TRUE(parseScriptCommandLine(words({"-wv", "-lfr", "P"})).options.verbose);
  // Whole words stay off unless asked for.
  EXPECT_FALSE(parseScriptCommandLine(words({"-lfr", "-v", "P"})).options.wholeWords);
}

TEST(ScriptCommandLine, EveryLanguageByNumberNameAndCodeInAnyLetterCase) {
  // Each row pairs the accepted spellings of a language with the one code they must all give: "1",
  // "PT" and "portugese" end as "PORT".
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"1", "portuguese", "PT", "Portuguese", "portugese", "PORTUGESE"}, "PORT"},
      {{"2", "french", "FR"}, "FRENCH"},
      {{"3", "ITALIAN", "it"}, "ITALIAN"},
      {{"4", "German", "De"}, "GERMAN"},
      {{"5", "spanish", "eS"}, "SPANISH"},
  };
  for (const auto& [names, code] : cases) {
    for (const std::string_view name : names) {
      // The file P is needed although only the language is checked: without a file the parse
      // throws its usage error and returns no options.
      EXPECT_EQ(parseScriptCommandLine(words({"-l", name, "P"})).options.languageCode, code) << name;
    }
  }
}

// Help and version ask for nothing else: the arguments after them, which
// the dialogue took as a file name before, are not looked at.
TEST(ScriptCommandLine, HelpAndVersionAskForNothingElseAlsoWhereTheDialogueTookAFileName) {
  // No program file is given here, yet the request for help keeps that from being a usage error.
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "fr", "--help"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"-vh"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"-h", "x"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"--he"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"--version", "-v"})).request, ScriptRequest::Version);
  EXPECT_EQ(parseScriptCommandLine(words({"--version", "x"})).request, ScriptRequest::Version);
  EXPECT_EQ(parseScriptCommandLine(words({"--vers"})).request, ScriptRequest::Version);
  // The usage line is compared byte for byte and must change together with the options; the check
  // after it only looks for a phrase somewhere in the text.
  EXPECT_TRUE(scriptHelpText().starts_with(
      "Usage: wordswap [-l LANGUAGE] [-t TABLE] [-o OUTPUT | -d FOLDER] [-v] [-w] FILE...\n"));
  EXPECT_NE(scriptHelpText().find("the dialogue's: wordswap asks for the program file"), std::string_view::npos);
}

// Each usage error in its words; the ones the dialogue took as file names
// before (-H, --HELP, --VERSION) are unknown options now.
TEST(ScriptCommandLine, WhatDoesNotFitTheUsageSaysWhy) {
  const std::string languages =
      ": give 1 to 5, or portuguese (portugese), french, italian, german, spanish, or pt, fr, it, de, es";
  // Each row must give exactly one problem, so rows with several faults also fix which is told
  // first: "--" alone lacks both a language and a file, and the language is named. A bad letter is
  // named without its cluster ("-vx" gives '-x'), and a shortened long name is told in full
  // ("--verb=yes" gives '--verbose'). An empty value counts as none, in "--table=" as in "-t"
  // followed by "".
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"-l", "klingon", "P"}, "unknown language 'klingon'" + languages},
      {{"-l", "it's", "P"}, "unknown language 'it'\\''s'" + languages},
      {{"-l", "fr", "-x", "P"}, "unknown option '-x'"},
      {{"P", "-vx"}, "unknown option '-x'"},
      {{"-\x01"}, "unknown option $'-\\001'"},
      {{"-H"}, "unknown option '-H'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"--VERSION"}, "unknown option '--VERSION'"},
      {{"-l", "fr", "--languge=fr", "P"}, "unknown option '--languge'"},
      {{"--ver"}, "option '--ver' is ambiguous (--verbose, --version)"},
      {{"-l", "fr", "--verbose=yes", "P"}, "option '--verbose' takes no value"},
      {{"--verb=yes"}, "option '--verbose' takes no value"},
      {{"--help=me"}, "option '--help' takes no value"},
      {{"-lfr", "--whole-words=x", "P"}, "option '--whole-words' takes no value"},
      {{"-lfr", "--whole=x", "P"}, "option '--whole-words' takes no value"},
      {{"P", "-l"}, "option '-l' needs a value"},
      {{"P", "-vl"}, "option '-l' needs a value"},
      {{"P", "--table"}, "option '--table' needs a value"},
      {{"P", "--tab"}, "option '--table' needs a value"},
      {{"P", "--table="}, "option '--table' needs a value"},
      {{"P", "--table", ""}, "option '--table' needs a value"},
      {{"P", "-t", ""}, "option '-t' needs a value"},
      {{"-v", "P"}, "give -l LANGUAGE or -t TABLE"},
      {{"--"}, "give -l LANGUAGE or -t TABLE"},
      {{"-l", "fr"}, "no program file given"},
      {{"-l", "fr", "--"}, "no program file given"},
      {{"-l", "fr", "-o", "X", "-d", "D", "P"}, "-o and -d cannot be given together"},
      {{"-l", "fr", "-o", "X", "P", "Q"}, "several files need -d FOLDER"},
      {{"-l", "fr", "P", "Q"}, "several files need -d FOLDER"},
      {{"-l", "fr", "-d", "D", "-"}, "standard input (-) cannot be converted with -d"},
      {{"-l", "fr", "-d", "D", "a/P.TXT", "b/P.TXT"}, "a/P.TXT and b/P.TXT would both convert to D/P.TXT"},
      {{"-l", "fr", "-d", "D/", "P.TXT", "b/P.TXT"}, "P.TXT and b/P.TXT would both convert to D/P.TXT"},
      {{"-l", "fr", "-d", "D", "a/"}, "'a/' names no file"},
  };
  for (const auto& [arguments, problem] : cases) {
    try {
      parseScriptCommandLine(arguments);
      // Reached only when the parse returned. ADD_FAILURE doesn't end the test, so the remaining
      // rows still run.
      ADD_FAILURE() << "no usage error: " << problem;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), problem) << shown(arguments);
      // The exception holds the bare problem; the program name in front and the hint after it are
      // added by usageErrorText.
      EXPECT_EQ(usageErrorText(error), "wordswap: " + problem + "\nTry 'wordswap --help'.\n");
    }
  }
}

// Names as the lines show them: as they are, unless empty or holding a
// control byte, then quoted as a shell reads them back.
TEST(ScriptMessages, NamesAreShownAsTheyAreOrQuotedAsAShellReadsThemBack) {
  // A quote alone does not cause quoting, so it's stays bare. Tab, newline and carriage return
  // have letter escapes; other control bytes become three octal digits, as 0x7f (127) becomes
  // \177, so that a digit following in the name is not read into the escape. The bytes c3 a9 are
  // no control bytes and pass unchanged.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"A.TXT", "A.TXT"},          {"my prog.txt", "my prog.txt"}, {"it's", "it's"},
      {"", "''"},                  {"a\tb", "$'a\\tb'"},           {"a\nb\r", "$'a\\nb\\r'"},
      {"\x01\x1f\x7f", "$'\\001\\037\\177'"}, {"\x1b'\\", "$'\\033\\'\\\\'"}, {"\xc3\xa9", "\xc3\xa9"},
  };
  for (const auto& [name, shownAs] : names) EXPECT_EQ(shownName(name), shownAs) << name;
  // Unlike shownName, quoted puts quotes around a plain name too.
  EXPECT_EQ(quoted("x"), "'x'");
  EXPECT_EQ(quoted(""), "''");
  // A single quote cannot stand inside single quotes in a shell, so the text is closed, an escaped
  // quote added and the text opened again.
  EXPECT_EQ(quoted("a'b"), "'a'\\''b'");
  EXPECT_EQ(quoted("a\x01"), "$'a\\001'");
}

}  // namespace
}  // namespace wordswap
