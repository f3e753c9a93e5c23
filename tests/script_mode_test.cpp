// Runs for scripts as processes in scratch folders: outputs of every kind, the table search, and each failure with its exit status, its one line naming the file, the old output kept and no file left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/script_command_line.h"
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

  ScratchDir dir_;
  std::string table_;
};

TEST_F(ScriptMode, OneFileGoesSilentlyToTempTxtOrToTheOutputNamed) {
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
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "out.txt", "temp.txt"}));
}

TEST_F(ScriptMode, ManyFilesGoToAFolderMadeWhenMissingEachAfterItsOwnStopMarker) {
  dir_.write("A.TXT", kProgramHeader + "Disp a\r\n\\STOP92\\\r\nDisp after\r\n");
  fs::create_directory(dir_ / "sub");
  dir_.write("sub/B.TXT", kProgramHeader + "Stop b");
  const ProcessResult result = script({"-v", "-t", "FRENCH.bin", "-d", "out/deeper", "A.TXT", "sub/B.TXT"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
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

TEST_F(ScriptMode, BadUsageSaysWhyWithTheUsageLineAndConvertsNothing) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-l", "xx", "PROG.TXT"}, "unknown language 'xx'"},
      {{"-l", "fr", "-q", "PROG.TXT"}, "unknown option '-q'"},
      {{"-l", "fr", "-o", "x", "PROG.TXT", "PROG.TXT"}, "several files need -d FOLDER"},
      {{"-l", "fr"}, "no program file given"},
      {{"-v", "PROG.TXT"}, "give -l LANGUAGE or -t TABLE"},
      {{"-l", "fr", "-d", "out", "PROG.TXT", "./PROG.TXT"},
       "two files named PROG.TXT would convert to the same file in out"},
      {{"-l", "fr", "-d", "out", "-"}, "standard input (-) cannot be converted with -d"},
  };
  for (const auto& [args, problem] : cases) {
    SCOPED_TRACE(problem);
    const ProcessResult result = script(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.errors, "wordswap: " + problem + "\n" + std::string(scriptUsageLine()));
    EXPECT_EQ(result.output, "");
  }
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT"}));
  const ProcessResult help = script({"-l", "fr", "--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.output, scriptHelpText());
}

// A reader of standard output that goes away ends the run without a word,
// exit 1; a conversion that fails part way on standard output says that
// what was written is a part.
TEST_F(ScriptMode, StandardOutputClosedOrCutShort) {
  std::string program = kProgramHeader;
  for (int k = 0; k < 20000; ++k) program += "Disp " + std::to_string(k) + "\r\n";
  dir_.write("PROG.TXT", program);
  ProcessOptions options;
  options.brokenPipeAfter = 100;
  ProcessResult result = script({"-lfr", "-o", "-", "PROG.TXT", "-d", "x"}, options);
  EXPECT_EQ(result.exitStatus, 2);  // -o with -d: bad usage first
  result = script({"-lfr", "-o", "-", "PROG.TXT"}, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "");
  // A program file whose first read fails, once standard output is open.
  result = script({"-lfr", "-o", "-", "/proc/self/mem"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors,
            "wordswap: /proc/self/mem: Input/output error; standard output holds the first part of its conversion "
            "only\n");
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
