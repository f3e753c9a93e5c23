// The command line for scripts: which command lines ask for it, the forms of its options, and what does not fit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontend/script_command_line.h"

namespace wordswap {
namespace {

// Checks the script command line in two stages, without starting a process or touching a file.
// First asksForScriptMode and asksForUsage decide from the bare arguments which kind of run is
// wanted; then parseScriptCommandLine turns the arguments into a request with options, or throws
// UsageError. The tests are tables of argument lists with the expected result, and they share no
// state. This helper gives a braced list a concrete vector type; its views point at string
// literals, which outlive every call.
std::vector<std::string_view> words(std::initializer_list<std::string_view> list) { return list; }

// One option of its own anywhere in the list is enough, even without its value ("--output") or
// after "--". Spelling is exact: "-L", the shortened "--lang=fr" and "--verbose=1" leave the
// dialogue in charge.
TEST(ScriptCommandLine, AskedForByAnOptionOfItsOwnAndByNothingElse) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool script;
  };
  const std::vector<Case> cases = {
      {{"-l", "fr", "PROG.TXT"}, true},  {{"PROG.TXT", "-lfr"}, true},   {{"--language=fr", "A"}, true},
      {{"--language", "fr"}, true},      {{"-t", "T.bin", "A"}, true},   {{"--table=T.bin"}, true},
      {{"-o", "-"}, true},               {{"--output"}, true},           {{"-d", "out"}, true},
      {{"--directory=out"}, true},       {{"-v"}, true},                 {{"--verbose"}, true},
      {{"-vlfr", "A"}, true},            {{"--", "-l"}, true},
      // Not options of its own: file names of the dialogue.
      {{"PROG.TXT"}, false},             {{"-x"}, false},                {{"--he"}, false},
      {{"-L", "fr"}, false},             {{"--LANGUAGE=fr"}, false},     {{"--lang=fr"}, false},
      {{"--verbose=1"}, false},          {{"/?"}, false},                {{"-h"}, false},
      {{"--help"}, false},               {{"--version"}, false},         {{"-"}, false},
      {{"--"}, false},                   {{"my", "prog.txt"}, false},    {{}, false},
  };
  for (const Case& c : cases) {
    // The arguments joined by blanks, so that a failure names its row.
    std::string shown;
    for (const std::string_view argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(asksForScriptMode(c.arguments), c.script) << shown;
  }
  EXPECT_TRUE(asksForUsage(words({"--help"})));
  EXPECT_TRUE(asksForUsage(words({"-h"})));
  EXPECT_FALSE(asksForUsage(words({"-H"})));
  EXPECT_FALSE(asksForUsage(words({"--HELP"})));
  // Usage is asked for only when the help option stands alone; a second argument makes it false.
  EXPECT_FALSE(asksForUsage(words({"--help", "x"})));
}

TEST(ScriptCommandLine, ReadsEveryFormOfItsOptionsBeforeAndAfterTheFiles) {
  // Mixes a value joined to its letter (-lFr), values in the next argument, and files on both
  // sides of options. After "--" even "-C.TXT" is a file.
  const ScriptCommand command =
      parseScriptCommandLine(words({"A.TXT", "-lFr", "-t", "my table.bin", "B.TXT", "--directory", "out", "-v",
                                    "--", "-C.TXT"}));
  EXPECT_EQ(command.request, ScriptRequest::Convert);
  EXPECT_EQ(command.options.languageCode, "FRENCH");
  EXPECT_EQ(command.options.table, "my table.bin");
  EXPECT_EQ(command.options.directory, "out");
  EXPECT_FALSE(command.options.output.has_value());
  EXPECT_TRUE(command.options.verbose);
  EXPECT_EQ(command.options.files, (std::vector<std::string>{"A.TXT", "B.TXT", "-C.TXT"}));
  // The output is the folder plus the last part of the file's path.
  EXPECT_EQ(command.options.outputFor(0), "out/A.TXT");

  const ScriptCommand one = parseScriptCommandLine(words({"--language=5", "--output=-", "sub/P.txt"}));
  EXPECT_EQ(one.options.languageCode, "SPANISH");
  EXPECT_EQ(one.options.outputFor(0), "-");
  // A lone "-" counts as a file, not as an option.
  EXPECT_EQ(parseScriptCommandLine(words({"-", "-lfr", "-o", "-"})).options.files, std::vector<std::string>{"-"});
  // Letters can share one dash: v takes no value, so l follows it and takes "it" from the next
  // argument.
  EXPECT_EQ(parseScriptCommandLine(words({"-vl", "it", "P"})).options.languageCode, "ITALIAN");
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "pt", "P"})).options.languageCode, "PORT");
  // With neither -o nor -d the output is temp.txt.
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "pt", "P"})).options.outputFor(0), "temp.txt");
  // The slash ending "out/" is not doubled, and "a/b/" is dropped from the file's path.
  EXPECT_EQ(parseScriptCommandLine(words({"-t", "T", "-d", "out/", "a/b/P.TXT"})).options.outputFor(0), "out/P.TXT");
}

TEST(ScriptCommandLine, EveryLanguageByNumberNameAndCodeInAnyLetterCase) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"1", "portuguese", "PT", "Portuguese"}, "PORT"}, {{"2", "french", "FR"}, "FRENCH"},
      {{"3", "ITALIAN", "it"}, "ITALIAN"},                {{"4", "German", "De"}, "GERMAN"},
      {{"5", "spanish", "eS"}, "SPANISH"},
  };
  for (const auto& [names, code] : cases) {
    for (const std::string_view name : names) {
      EXPECT_EQ(parseScriptCommandLine(words({"-l", name, "P"})).options.languageCode, code) << name;
    }
  }
}

TEST(ScriptCommandLine, HelpAndVersionAskForNothingElse) {
  // Help is answered although no file is given, which would otherwise be a usage error.
  EXPECT_EQ(parseScriptCommandLine(words({"-l", "fr", "--help"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"-vh"})).request, ScriptRequest::Help);
  EXPECT_EQ(parseScriptCommandLine(words({"--version", "-v"})).request, ScriptRequest::Version);
  EXPECT_NE(scriptHelpText().find(scriptUsageLine()), std::string_view::npos);
  EXPECT_NE(scriptHelpText().find("Without options, wordswap asks for the program file"), std::string_view::npos);
}

// Each row breaks one rule and fixes the exact message. An unknown long option is named without
// its value ("--lang=fr" gives '--lang'), and an empty value, as in "--table=", counts as none.
TEST(ScriptCommandLine, WhatDoesNotFitTheUsageSaysWhy) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"-l", "klingon", "P"}, "unknown language 'klingon'"},
      {{"-l", "fr", "-x", "P"}, "unknown option '-x'"},
      {{"-l", "fr", "--lang=fr", "P"}, "unknown option '--lang'"},
      {{"-l", "fr", "--verbose=yes", "P"}, "option '--verbose' takes no value"},
      {{"P", "-l"}, "option '-l' needs a value"},
      {{"P", "--table"}, "option '--table' needs a value"},
      {{"P", "--table="}, "option '--table' needs a value"},
      {{"-v", "P"}, "give -l LANGUAGE or -t TABLE"},
      {{"-l", "fr"}, "no program file given"},
      {{"-l", "fr", "-o", "X", "-d", "D", "P"}, "-o and -d cannot be given together"},
      {{"-l", "fr", "-o", "X", "P", "Q"}, "several files need -d FOLDER"},
      {{"-l", "fr", "P", "Q"}, "several files need -d FOLDER"},
      {{"-l", "fr", "-d", "D", "-"}, "standard input (-) cannot be converted with -d"},
      {{"-l", "fr", "-d", "D", "a/P.TXT", "b/P.TXT"}, "two files named P.TXT would convert to the same file in D"},
      {{"-l", "fr", "-d", "D", "a/"}, "'a/' names no file"},
  };
  for (const auto& [arguments, problem] : cases) {
    try {
      parseScriptCommandLine(arguments);
      // Reached only when parsing returned without throwing; the failure is not fatal, so the
      // remaining rows still run.
      ADD_FAILURE() << "no usage error: " << problem;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), problem);
      // The exception carries the bare problem; the program name and the usage line are added
      // here.
      EXPECT_EQ(usageErrorText(error), "wordswap: " + problem + "\n" + std::string(scriptUsageLine()));
    }
  }
}

}  // namespace
}  // namespace wordswap
