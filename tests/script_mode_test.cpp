// Runs for scripts as processes in scratch folders: which command lines are options, outputs of every kind, the table search, programs shorter than their header, the standard streams, and each failure with its exit status, its one line naming the file, the old output kept and no file left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/dialogue.h"
#include "frontend/script_command_line.h"
#include "frontend/version.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/transcripts.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;

class ScriptMode : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = tableFileBytes({{"Disp", "AFF"}, {"Stop", "ARRET"}});
    dir_.write("FRENCH.bin", table_);
  }

  // A run with `args` in the scratch folder.
  ProcessResult script(std::vector<std::string> args, ProcessOptions options = {}) {
    options.args = std::move(args);
    options.workingDir = dir_.path();
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_FALSE(result.timedOut);
    if (dir_.exists("FRENCH.bin")) {
      EXPECT_EQ(dir_.read("FRENCH.bin"), table_) << "the table changed";
    }
    return result;
  }

  // A run with `args` whose standard output the shell redirects first, as
  // `redirection` says (">/dev/full", ">out.txt").
  ProcessResult redirected(const std::string& redirection, std::vector<std::string> args,
                           ProcessOptions options = {}) {
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" " + redirection, wordswapExecutable()});
    options.args = std::move(args);
    options.workingDir = dir_.path();
    ProcessResult result = runProcess("/bin/sh", options);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  ScratchDir dir_;
  std::string table_;
};

// A named file goes to temp.txt or to the output named; standard input
// alone, as a filter's, to standard output.
TEST_F(ScriptMode, OneFileGoesSilentlyToTempTxtToTheOutputNamedOrLikeAFilterToStandardOutput) {
  dir_.write("PROG.TXT", kProgramHeader + ":Disp 1:Stop\r\n");
  ProcessResult result = script({"-l", "fr", "PROG.TXT"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir_.read("temp.txt"), kProgramHeader + ":AFF 1:ARRET\r\n");

  result = script({"PROG.TXT", "--language=2", "-o", "out.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(dir_.read("out.txt"), kProgramHeader + ":AFF 1:ARRET\r\n");

  // Standard output, from standard input.
  ProcessOptions options;
  options.input = kProgramHeader + "Disp\nStop\n";
  result = script({"-lFRENCH", "-o", "-", "-"}, options);
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.output, kProgramHeader + "AFF\r\nARRET\r\n");
  EXPECT_EQ(result.errors, "");
  dir_.write("temp.txt", "old");
  result = script({"-", "-lfr"}, options);
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.output, kProgramHeader + "AFF\r\nARRET\r\n");
  EXPECT_EQ(dir_.read("temp.txt"), "old");
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "out.txt", "temp.txt"}));
}

// -w replaces whole command words in code alone, in any letter case; the
// plain rule's switch changes nothing for it.
TEST_F(ScriptMode, WholeWordsLeaveStringsCommentsAndNamesAsTheyAre) {
  dir_.write("PROG.TXT", kProgramHeader + ":Disp \"Disp\":DispG\xA9 Stop\r\n:STOP 1\r\n");
  ProcessResult result = script({"-o", "-", "PROG.TXT", "-lfr"});
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.output, kProgramHeader + ":AFF \"AFF\":DispG\xA9 ARRET\r\n:STOP 1\r\n");
  const std::string wholeWords = kProgramHeader + ":AFF \"Disp\":DispG\xA9 Stop\r\n:ARRET 1\r\n";
  for (const char* plain : {"0", "1"}) {
    ProcessOptions options;
    options.environment = {{"WORDSWAP_PLAIN_RULE", plain}};
    result = script({"-wlfr", "-o", "-", "PROG.TXT"}, options);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.output, wholeWords) << plain;
  }
  result = script({"--whole-words", "-lfr", "PROG.TXT"});
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(dir_.read("temp.txt"), wholeWords);
}

TEST_F(ScriptMode, ManyFilesGoToAFolderMadeWhenMissingEachAfterItsOwnStopMarker) {
  dir_.write("A.TXT", kProgramHeader + "Disp a\r\n\\STOP92\\\r\nDisp after\r\n");
  fs::create_directory(dir_ / "sub");
  dir_.write("sub/B.TXT", kProgramHeader + "Stop b");
  const ProcessResult result = script({"-v", "-t", "FRENCH.bin", "-d", "out/deeper", "A.TXT", "sub/B.TXT"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "wordswap: FRENCH.bin: the table in use\n"
            "wordswap: A.TXT: converted into out/deeper/A.TXT\n"
            "wordswap: sub/B.TXT: converted into out/deeper/B.TXT\n");
  EXPECT_EQ(dir_.read("out/deeper/A.TXT"), kProgramHeader + "AFF a\r\n\\STOP92\\\r\n");
  EXPECT_EQ(dir_.read("out/deeper/B.TXT"), kProgramHeader + "ARRET b\r\n");
  EXPECT_EQ(namesIn(dir_ / "out/deeper"), (std::set<std::string>{"A.TXT", "B.TXT"}));
}

// The table of -l is looked for in the current folder first, then in the
// folders of WORDSWAP_TABLES, XDG_DATA_HOME and XDG_DATA_DIRS; the first
// that holds it is used, a damaged one there is refused, not passed over.
TEST_F(ScriptMode, TheTableSearchTakesTheFirstFolderThatHoldsTheName) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  fs::create_directories(dir_ / "mine");
  fs::create_directories(dir_ / "data" / "wordswap" / "tables");
  fs::create_directories(dir_ / "shared" / "wordswap" / "tables");
  dir_.write("mine/french.BIN", tableFileBytes({{"Disp", "MINE"}}));
  const std::string data = "data/wordswap/tables/FRENCH.bin";
  dir_.write(data, tableFileBytes({{"Disp", "DATA"}}));
  dir_.write("shared/wordswap/tables/FRENCH.bin", tableFileBytes({{"Disp", "SHARED"}}));
  dir_.write("FRENCH.bin", table_ = tableFileBytes({{"Disp", "HERE"}}));
  ProcessOptions options;
  options.environment["WORDSWAP_TABLES"] = "relative:" + (dir_ / "mine").string();
  options.environment["XDG_DATA_HOME"] = (dir_ / "data").string();
  options.environment["XDG_DATA_DIRS"] = (dir_ / "shared").string();
  const auto converted = [&] {
    const ProcessResult result = script({"-l", "fr", "-o", "-", "PROG.TXT"}, options);
    EXPECT_EQ(result.errors, "");
    return result.output.substr(std::min(result.output.size(), kProgramHeader.size()));
  };
  EXPECT_EQ(converted(), "HERE\r\n");
  ::unlink((dir_ / "FRENCH.bin").c_str());
  EXPECT_EQ(converted(), "MINE\r\n");
  // -v names the table the search found, by its path.
  const ProcessResult verbose = script({"-v", "-l", "fr", "-o", "-", "-"}, [&] {
    ProcessOptions withInput = options;
    withInput.input = kProgramHeader;
    return withInput;
  }());
  EXPECT_EQ(verbose.exitStatus, 0);
  EXPECT_EQ(verbose.errors, "wordswap: " + (dir_ / "mine/french.BIN").string() +
                                ": the table in use\nwordswap: standard input: converted into standard output\n");
  options.environment["WORDSWAP_TABLES"] = std::nullopt;
  EXPECT_EQ(converted(), "DATA\r\n");
  options.environment["XDG_DATA_HOME"] = std::nullopt;
  EXPECT_EQ(converted(), "SHARED\r\n");

  options.environment["XDG_DATA_HOME"] = (dir_ / "data").string();
  dir_.write(data, tableFileBytes({{"Disp", "DATA"}}).substr(0, 10 * 128) + "\xFF");
  dir_.write("temp.txt", "old output");
  ProcessResult result = script({"-l", "fr", "-o", "-", "PROG.TXT"}, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "wordswap: " + (dir_ / data).string() + ": damaged table: record 11 has length 255 (at most 126)\n");
  EXPECT_EQ(result.output, "");

  options.environment["XDG_DATA_HOME"] = std::nullopt;
  options.environment["HOME"] = (dir_ / "home").string();
  options.environment["XDG_DATA_DIRS"] = (dir_ / "nowhere").string();
  result = script({"-l", "fr", "PROG.TXT"}, options);
  EXPECT_EQ(result.exitStatus, 1);
  const fs::path installed = fs::path(wordswapExecutable()).parent_path().parent_path() / "share/wordswap/tables";
  EXPECT_EQ(result.errors, "wordswap: FRENCH.bin: table not found (looked in: ., " +
                               (dir_ / "home/.local/share/wordswap/tables").string() + ", " +
                               (dir_ / "nowhere/wordswap/tables").string() + ", " + installed.string() + ")\n");
  EXPECT_EQ(dir_.read("temp.txt"), "old output");
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"PROG.TXT", "data", "mine", "shared", "temp.txt"}));
}

// A file that fails keeps its own old output, says so in one line naming
// it, and the run goes on with the next; the exit status is 1.
TEST_F(ScriptMode, AFileThatFailsLeavesItsOldOutputAndTheRunGoesOn) {
  fs::create_directory(dir_ / "out");
  dir_.write("out/B.TXT", "old output of B");
  dir_.write("A.TXT", kProgramHeader + "Disp\r\n");
  fs::create_directory(dir_ / "C.TXT");  // a folder, not a program
  dir_.write("D.TXT", kProgramHeader + "Stop\r\n");
  const ProcessResult result = script({"-l", "fr", "-d", "out", "A.TXT", "B.TXT", "C.TXT", "D.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors,
            "wordswap: B.TXT: No such file or directory\n"
            "wordswap: C.TXT: Is a directory\n");
  EXPECT_EQ(dir_.read("out/A.TXT"), kProgramHeader + "AFF\r\n");
  EXPECT_EQ(dir_.read("out/B.TXT"), "old output of B");
  EXPECT_EQ(dir_.read("out/D.TXT"), kProgramHeader + "ARRET\r\n");
  EXPECT_EQ(namesIn(dir_ / "out"), (std::set<std::string>{"A.TXT", "B.TXT", "D.TXT"}));
}

// An output that is one of the program files, the table or a folder is
// refused before anything is written; so is one whose folder is missing
// or that cannot be written to the end.
TEST_F(ScriptMode, OutputsRefusedOrFailingKeepWhatWasThere) {
  const std::string program = kProgramHeader + "Disp\r\n";
  dir_.write("PROG.TXT", program);
  dir_.write("OTHER.TXT", program);
  fs::create_directory(dir_ / "folder");
  dir_.write("big.txt", "old big");
  struct Case {
    std::vector<std::string> args;
    std::string errors;
    ProcessOptions options = {};
  };
  std::vector<Case> cases = {
      {{"-lfr", "-o", "PROG.TXT", "PROG.TXT"}, "wordswap: PROG.TXT: refused as an output: it is the program file PROG.TXT\n"},
      {{"-lfr", "-d", ".", "PROG.TXT"}, "wordswap: ./PROG.TXT: refused as an output: it is the program file PROG.TXT\n"},
      {{"-lfr", "-o", "FRENCH.bin", "PROG.TXT"}, "wordswap: FRENCH.bin: refused as an output: it is the table in use\n"},
      {{"-lfr", "-o", "folder", "PROG.TXT"}, "wordswap: folder: Is a directory\n"},
      {{"-lfr", "-o", "missing/out.txt", "PROG.TXT"}, "wordswap: missing/out.txt: No such file or directory\n"},
  };
  ProcessOptions limited;
  limited.fileSizeLimit = 40;
  cases.push_back({{"-lfr", "-o", "big.txt", "PROG.TXT"}, "wordswap: big.txt: File too large\n", limited});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    const ProcessResult result = script(c.args, c.options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(dir_.read("PROG.TXT"), program);
    EXPECT_EQ(dir_.read("big.txt"), "old big");
    EXPECT_EQ(namesIn(dir_.path()),
              (std::set<std::string>{"FRENCH.bin", "OTHER.TXT", "PROG.TXT", "big.txt", "folder"}));
  }
}

// Which command lines are options and which the dialogue's, by what they
// write and their exit status. "2\r" waits on standard input: the dialogue
// reads it as its menu answer; a usage error, the help and the version
// read nothing. -H, --HELP, --VERSION, -x and --he were the dialogue's
// before; an argument that begins with "-" now makes options.
TEST_F(ScriptMode, AnArgumentThatBeginsWithADashMakesOptionsAndAUsageErrorReadsNothing) {
  dir_.write("F", kProgramHeader + "Disp\r\n");
  const std::string converted = kProgramHeader + "AFF\r\n";
  const std::string dialogue = kMenuScreen + kLanguagePrompt + "2\r\n\r\nGetting English commands...";
  const std::string notFound = failureReport("File not found", "0302:0003");
  std::string helpScreen;
  for (const std::string_view line : kHelpScreen) helpScreen += std::string(line) + "\r\n";
  const auto usage = [](const std::string& problem) { return "wordswap: " + problem + "\nTry 'wordswap --help'.\n"; };
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
    std::string errors;
    std::size_t inputRead = 0;
    bool posixlyCorrect = false;
  };
  const Case cases[] = {
      {{"-x", "F"}, 2, "", usage("unknown option '-x'")},
      {{"F", "-x"}, 2, "", usage("unknown option '-x'")},
      {{"F", "-x"}, 2, "", usage("unknown option '-x'"), 0, true},
      {{"--languge=fr", "F"}, 2, "", usage("unknown option '--languge'")},
      {{"--lang=fr", "-o", "-", "F"}, 0, converted, ""},
      {{"F", "--lang=fr", "-o", "-"}, 0, converted, "", 0, true},
      {{"--vers"}, 0, "wordswap " + std::string(kVersion) + "\n", ""},
      {{"--version", "x"}, 0, "wordswap " + std::string(kVersion) + "\n", ""},
      {{"--he"}, 0, std::string(scriptHelpText()), ""},
      {{"-h", "x"}, 0, std::string(scriptHelpText()), ""},
      {{"--ver"}, 2, "", usage("option '--ver' is ambiguous (--verbose, --version)")},
      {{"-l"}, 2, "", usage("option '-l' needs a value")},
      {{"-H"}, 2, "", usage("unknown option '-H'")},
      {{"--HELP"}, 2, "", usage("unknown option '--HELP'")},
      {{"--VERSION"}, 2, "", usage("unknown option '--VERSION'")},
      {{"--"}, 2, "", usage("give -l LANGUAGE or -t TABLE")},
      {{"-lfr", "--"}, 2, "", usage("no program file given")},
      // The dialogue's: "-" alone is a file name there.
      {{"-"}, 255, dialogue + notFound, "", 2},
      {{"my", "prog.txt"}, 255, dialogue + notFound, "", 2},
      {{"F"}, 0, dialogue + "Done.\r\nGetting French commands...Done.\r\nDone. No errors reported.\r\n", "", 2},
      {{"/?"}, 0, helpScreen, ""},
      {{"/HELP"}, 0, helpScreen, ""},
      {{"  -h"}, 0, helpScreen, ""},  // not an argument that begins with "-"
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.args) shown += "[" + argument + "]";
    SCOPED_TRACE(shown + (c.posixlyCorrect ? " POSIXLY_CORRECT" : ""));
    ProcessOptions options;
    options.input = "2\r";
    if (c.posixlyCorrect) options.environment["POSIXLY_CORRECT"] = "1";
    const ProcessResult result = script(c.args, options);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.inputRead, c.inputRead);
  }
}

// Every line of a usage error or a failure, byte for byte: the file it is
// about, in the shell's quoting where the name is empty or holds a control
// byte, and what went wrong in the system's words; nothing is written.
TEST_F(ScriptMode, EachLineSaysWhichFileAndWhatInTheSystemsWords) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  dir_.write("SHORT.TXT", "a\r\nb\r\n");
  dir_.write("damaged.bin", table_.substr(0, 10 * 128) + "\xFF");
  fs::create_directory(dir_ / "dir");
  const std::string tryHelp = "Try 'wordswap --help'.\n";
  const fs::path installed = fs::path(wordswapExecutable()).parent_path().parent_path() / "share/wordswap/tables";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      // The command line does not fit the usage: exit status 2.
      {{"-l", "xx", "PROG.TXT"},
       "wordswap: unknown language 'xx': give 1 to 5, or portuguese (portugese), french, italian, german, spanish, "
       "or pt, fr, it, de, es\n" + tryHelp},
      {{"-l", "fr", "-q", "PROG.TXT"}, "wordswap: unknown option '-q'\n" + tryHelp},
      {{"PROG.TXT", "--d"}, "wordswap: option '--directory' needs a value\n" + tryHelp},
      {{"--verbose=1", "-lfr", "PROG.TXT"}, "wordswap: option '--verbose' takes no value\n" + tryHelp},
      {{"-v", "PROG.TXT"}, "wordswap: give -l LANGUAGE or -t TABLE\n" + tryHelp},
      {{"-l", "fr"}, "wordswap: no program file given\n" + tryHelp},
      {{"-l", "fr", "-o", "x", "-d", "D", "PROG.TXT"}, "wordswap: -o and -d cannot be given together\n" + tryHelp},
      {{"-l", "fr", "-o", "x", "PROG.TXT", "PROG.TXT"}, "wordswap: several files need -d FOLDER\n" + tryHelp},
      {{"-l", "fr", "-d", "out", "-"}, "wordswap: standard input (-) cannot be converted with -d\n" + tryHelp},
      {{"-l", "fr", "-d", "out", "dir/"}, "wordswap: 'dir/' names no file\n" + tryHelp},
      {{"-l", "fr", "-d", "out", "PROG.TXT", "./PROG.TXT"},
       "wordswap: PROG.TXT and ./PROG.TXT would both convert to out/PROG.TXT\n" + tryHelp},
      // A file fails: exit status 1.
      {{"-lfr", "NOPE.TXT"}, "wordswap: NOPE.TXT: No such file or directory\n"},
      {{"-lfr", ""}, "wordswap: '': No such file or directory\n"},
      {{"-lfr", "a\x01"}, "wordswap: $'a\\001': No such file or directory\n"},
      {{"-lfr", "dir"}, "wordswap: dir: Is a directory\n"},
      {{"-lfr", "SHORT.TXT"},
       "wordswap: SHORT.TXT: not a TI-89 text program: it has 2 lines, fewer than its 5 header lines\n"},
      {{"-lfr", "-o", "-", "/proc/self/mem"}, "wordswap: /proc/self/mem: Input/output error\n"},
      {{"-lfr", "-d", "PROG.TXT/sub", "PROG.TXT"}, "wordswap: PROG.TXT/sub: Not a directory\n"},
      {{"-t", "NOPE.bin", "PROG.TXT"}, "wordswap: NOPE.bin: cannot open the table: No such file or directory\n"},
      {{"-t", "dir", "PROG.TXT"}, "wordswap: dir: cannot open the table: Is a directory\n"},
      {{"-t", "damaged.bin", "PROG.TXT"},
       "wordswap: damaged.bin: damaged table: record 11 has length 255 (at most 126)\n"},
      {{"-l", "de", "PROG.TXT"},
       "wordswap: GERMAN.bin: table not found (looked in: ., /dev/null/.local/share/wordswap/tables, "
       "/dev/null/wordswap/tables, " + installed.string() + ")\n"},
  };
  for (const auto& [args, errors] : cases) {
    SCOPED_TRACE(errors);
    const ProcessResult result = script(args);
    EXPECT_EQ(result.exitStatus, errors.ends_with(tryHelp) ? 2 : 1);
    EXPECT_EQ(result.errors, errors);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(namesIn(dir_.path()),
              (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "SHORT.TXT", "damaged.bin", "dir"}));
  }
  const ProcessResult help = script({"-l", "fr", "--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.output, scriptHelpText());
}

// A program of fewer lines than its five header lines is refused, whatever
// its output: exit 1, one line with its count of lines, the output as it
// was (temp.txt, the file under -d, standard output), and no folder made.
// Lines end with CR LF, CR or LF, a last one without its end counts, Ctrl-Z
// ends the file, and an empty line is a line.
TEST_F(ScriptMode, AProgramShorterThanItsHeaderIsRefusedAndItsOutputKept) {
  const std::pair<std::string, std::string> shortPrograms[] = {
      {"", "0 lines"},          {"\r\n", "1 line"},           {"a", "1 line"},
      {"a\r\n", "1 line"},      {"a\rb\n", "2 lines"},        {"\r\n\r\n\r\n", "3 lines"},
      {"1\n2\n3\n4", "4 lines"}, {"1\r\n2\r\n3\r\n4\r\n", "4 lines"}, {"1\r2\r3\r4\r\x1A" "5\r", "4 lines"},
  };
  dir_.write("temp.txt", "old");
  fs::create_directory(dir_ / "out");
  dir_.write("out/P.TXT", "old P");
  for (const auto& [program, count] : shortPrograms) {
    SCOPED_TRACE(count);
    dir_.write("P.TXT", program);
    const std::string refusal = ": not a TI-89 text program: it has " + count + ", fewer than its 5 header lines\n";
    ProcessOptions fromInput;
    fromInput.input = program;
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"-lfr", "P.TXT"}, "P.TXT"},
        {{"-lfr", "-o", "-", "P.TXT"}, "P.TXT"},
        {{"-lfr", "-d", "out", "P.TXT"}, "P.TXT"},
        {{"-lfr", "-d", "new", "P.TXT"}, "P.TXT"},
        {{"-lfr", "-"}, "standard input"},
    };
    for (const auto& [args, name] : runs) {
      const ProcessResult result = script(args, fromInput);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.errors, "wordswap: " + name + refusal);
      EXPECT_EQ(result.output, "");
    }
    EXPECT_EQ(dir_.read("temp.txt"), "old");
    EXPECT_EQ(dir_.read("out/P.TXT"), "old P");
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "P.TXT", "out", "temp.txt"}));
    EXPECT_EQ(namesIn(dir_ / "out"), std::set<std::string>{"P.TXT"});
  }
  // Five lines are a program, empty ones and a last one without its end too.
  for (const std::string& program : {std::string("\r\n\r\n\r\n\r\n\r\n"), std::string("1\n2\n\n4\r5")}) {
    dir_.write("P.TXT", program);
    const ProcessResult result = script({"-lfr", "P.TXT"});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(dir_.read("temp.txt"), program[0] == '1' ? "1\r\n2\r\n\r\n4\r\n5\r\n" : program);
  }
}

// The folder of -d is made when the first output goes there: a run whose
// files all fail before that leaves none.
TEST_F(ScriptMode, TheFolderIsMadeWhenTheFirstOutputGoesThere) {
  dir_.write("SHORT.TXT", "a\r\n");
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  ProcessResult result = script({"-lfr", "-d", "new", "NOPE.TXT", "SHORT.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(dir_.exists("new"));
  result = script({"-lfr", "-d", "new/deeper", "NOPE.TXT", "PROG.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "wordswap: NOPE.TXT: No such file or directory\n");
  EXPECT_EQ(dir_.read("new/deeper/PROG.TXT"), kProgramHeader + "AFF\r\n");
}

// Standard output: a reader that goes away ends the run without a word,
// exit 1; any other failed write is one line in the system's words, exit
// 1, which says that a part of the conversion is there only when some of
// it was written.
TEST_F(ScriptMode, StandardOutputClosedFullOrCutShortSaysOnlyWhatReachedIt) {
  std::string program = kProgramHeader;
  std::string converted = kProgramHeader;
  for (int k = 0; k < 20000; ++k) {
    program += "Disp " + std::to_string(k) + "\r\n";
    converted += "AFF " + std::to_string(k) + "\r\n";
  }
  dir_.write("PROG.TXT", program);
  ProcessOptions fromInput;
  fromInput.input = program;
  const std::vector<std::string> toOutput = {"-lfr", "-o", "-", "PROG.TXT"};
  const std::vector<std::vector<std::string>> writers = {{"--help"}, {"--version"}, toOutput, {"-lfr", "-"}};
  for (const std::vector<std::string>& args : writers) {
    SCOPED_TRACE(args[0]);
    for (const std::size_t after : {std::size_t{0}, std::size_t{100}}) {
      ProcessOptions broken = fromInput;
      broken.brokenPipeAfter = after;
      const ProcessResult closedPipe = script(args, broken);
      if (after == 0 || args.size() > 1) {  // the help and the version fit into the pipe
        EXPECT_EQ(closedPipe.exitStatus, 1);
        EXPECT_EQ(closedPipe.errors, "");
      }
    }
    const ProcessResult full = redirected(">/dev/full", args, fromInput);
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.errors, "wordswap: standard output: No space left on device\n");
    ProcessOptions closed = fromInput;
    closed.closedOutput = true;
    const ProcessResult none = script(args, closed);
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_EQ(none.errors, "wordswap: standard output: Bad file descriptor\n");
  }
  ProcessOptions limited;
  limited.fileSizeLimit = 1000;
  ProcessResult result = redirected(">out.txt", toOutput, limited);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors,
            "wordswap: standard output: File too large; standard output holds the first part of its conversion only\n");
  EXPECT_EQ(dir_.read("out.txt"), converted.substr(0, 1000));
  result = redirected(">>out.txt", toOutput, limited);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "wordswap: standard output: File too large\n");
  // Another descriptor of the run, named as the output, is named as given.
  result = redirected("7>out7.txt", {"-lfr", "-o", "/dev/fd/7", "PROG.TXT"}, limited);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors,
            "wordswap: /dev/fd/7: File too large; /dev/fd/7 holds the first part of its conversion only\n");
  EXPECT_EQ(dir_.read("out7.txt"), converted.substr(0, 1000));
  // Standard input closed.
  ProcessOptions noInput;
  noInput.closedInput = true;
  result = script({"-lfr", "-"}, noInput);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "wordswap: standard input: Bad file descriptor\n");
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "out.txt", "out7.txt"}));
}

// Ctrl-C ends a run for scripts as SIGTERM does: the new file goes, the
// old output stays, and the run ends by that signal.
TEST_F(ScriptMode, AnInterruptEndsTheRunAndKeepsTheOldOutput) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  dir_.write("temp.txt", "old");
  ProcessOptions options;
  options.signalAtExclusiveCreate = SIGINT;
  const ProcessResult result = script({"-lfr", "PROG.TXT"}, options);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(dir_.read("temp.txt"), "old");
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
}

// The ending signals wait from just before the rename of the run's last
// output to its exit: a signal the moment an earlier output is in place
// ends the run by that signal, with that output converted and the later
// ones as they were; at the last one's rename, the run ends with status 0.
TEST_F(ScriptMode, ASignalAtTheLastRenameWaitsAndOneAtAnEarlierRenameEndsTheRun) {
  dir_.write("A.TXT", kProgramHeader + "Disp a\r\n");
  dir_.write("B.TXT", kProgramHeader + "Disp b\r\n");
  fs::create_directory(dir_ / "out");
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    for (const int rename : {1, 2}) {
      SCOPED_TRACE(rename);
      dir_.write("out/A.TXT", "old A");
      dir_.write("out/B.TXT", "old B");
      ProcessOptions options;
      options.signalAtRename = signalNumber;
      options.renameNumber = rename;
      const ProcessResult result = script({"-lfr", "-d", "out", "A.TXT", "B.TXT"}, options);
      EXPECT_EQ(result.signal, rename == 1 ? signalNumber : 0);
      EXPECT_EQ(result.exitStatus, rename == 1 ? -1 : 0);
      EXPECT_EQ(dir_.read("out/A.TXT"), kProgramHeader + "AFF a\r\n");
      EXPECT_EQ(dir_.read("out/B.TXT"), rename == 1 ? "old B" : kProgramHeader + "AFF b\r\n");
      EXPECT_EQ(namesIn(dir_ / "out"), (std::set<std::string>{"A.TXT", "B.TXT"}));
    }
  }
}

}  // namespace
}  // namespace wordswap::testing
