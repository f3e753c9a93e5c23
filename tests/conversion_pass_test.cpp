// Whole conversions as processes in scratch folders: temp.txt and the console transcript, byte for byte.
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/transcripts.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const auto report = failureReport;

// The replacement by "Texto" ends nothing: the rest of its line, the
// string included, is converted like every other line.
TEST_F(ConversionPass, CopiesTheHeaderAndTranslatesTheBodyTheRestOfALineAfterTextoToo) {
  const auto result = convert(kProgramHeader +
                              "Prgm\r\nDisp \"Disp\"\r\n\r\nDisp a:Text b:aab\r\naab\r\n"
                              "Text \"Disp\":Disp\r\nEndPrgm\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader +
                          "Prgm\r\nAFF \"AFF\"\r\n\r\nAFF a:Texto b:b\r\nb\r\nTexto \"AFF\":AFF\r\nEndPrgm\r\n");
}

TEST_F(ConversionPass, HeaderLinesAreNeverTranslatedAndShortFilesRepeatTheLastOne) {
  struct Case {
    std::string program;
    std::string expected;
  };
  const Case cases[] = {
      {"Disp 1\r\nDisp 2\r\nDisp 3\r\nDisp 4\r\nDisp 5\r\n",
       "Disp 1\r\nDisp 2\r\nDisp 3\r\nDisp 4\r\nDisp 5\r\n"},
      {"one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree\r\nthree\r\nthree\r\n"},
      {"", "\r\n\r\n\r\n\r\n\r\n"},
      {"\\STOP92\\\r\n2\r\n3\r\n4\r\n5\r\nDisp\r\n", "\\STOP92\\\r\n2\r\n3\r\n4\r\n5\r\nAFF\r\n"},
  };
  for (const auto& c : cases) {
    const auto result = convert(c.program);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, kDone);
    EXPECT_EQ(output(), c.expected) << c.program;
  }
}

TEST_F(ConversionPass, StopMarkerIsWrittenAndEndsTheRunWithoutAMessage) {
  const auto result = convert(kProgramHeader + "Disp x\r\n\\STOP92\\\r\nDisp y\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kTablesLoaded);
  EXPECT_EQ(output(), kProgramHeader + "AFF x\r\n\\STOP92\\\r\n");
}

TEST_F(ConversionPass, MarkerLookAlikesAreOrdinaryBodyLines) {
  const auto result = convert(kProgramHeader + "\\stop92\\\r\n \\STOP92\\\r\n\\STOP92\\ \r\n\\STOP92\r\nDisp\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader + "\\stop92\\\r\n \\STOP92\\\r\n\\STOP92\\ \r\n\\STOP92\r\nAFF\r\n");
}

// A program file's lines end at CR LF, CR or LF, in any mix; temp.txt
// always gets CR LF. A zero byte is dropped, Ctrl-Z ends the data.
// (The ab after Texto is converted too: a replacement by "Texto" ends
// nothing.)
TEST_F(ConversionPass, LineEndsZeroBytesAndCtrlZAndTheLineAfterTextoConverted) {
  const std::string header[] = {"\\START92\\", "\\COMMENT=", "\\NAME=demo", "\\FILE=DEMO.89P", "()"};
  const std::string body[] = {"Disp a", "ab", "", "Text ab"};
  const std::string converted = kProgramHeader + "AFF a\r\nb\r\n\r\nTexto b\r\n";
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    std::string program;
    for (const auto& line : header) program += line + end;
    for (const auto& line : body) program += line + end;
    EXPECT_EQ(convert(program).exitStatus, 0) << ::testing::PrintToString(end);
    EXPECT_EQ(output(), converted) << ::testing::PrintToString(end);
  }
  const auto result = convert(
      "\\START92\\\n\\COMMENT=\r\\NAME=demo\r\n\\FILE=DEMO.89P\n()\r"
      "Disp\nDisp\r\nDisp\rDisp\n\rC\0D\r\r\nE\x1a"
      "Disp\r\n\0"s);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\nAFF\r\nAFF\r\nAFF\r\n\r\nCD\r\n\r\nE\r\n");
}

// The program file is read 64 KiB at a time: a line end on either side of
// that seam, or split by it, ends one line as anywhere else.
TEST_F(ConversionPass, LineEndsAtTheSeamOfTwoReads) {
  constexpr std::size_t kBlock = 64 * 1024;
  struct Case {
    std::size_t at;    // where `end` starts
    std::string end;
  };
  const Case cases[] = {
      {kBlock - 1, "\r\n"}, {kBlock - 2, "\r\n"}, {kBlock, "\r\n"},
      {kBlock - 1, "\n"},   {kBlock, "\n"},      {kBlock - 1, "\r"}, {kBlock, "\r"},
      {kBlock - 1, "\r\r\n"}, {kBlock - 1, "\n\n"},
  };
  for (const auto& [at, end] : cases) {
    std::string program = kProgramHeader;
    std::string expected = kProgramHeader;
    while (program.size() + 20 < at) {
      program += "Disp\n";
      expected += "AFF\r\n";
    }
    const std::string filler(at - program.size() - 5, 'x');
    program += filler;
    program += " Disp";
    program += end;
    program += "Disp ab\r\n";
    expected += filler + " AFF\r\n";
    if (end == "\r\r\n" || end == "\n\n") expected += "\r\n";
    expected += "AFF b\r\n";
    const auto result = convert(program);
    EXPECT_EQ(result.exitStatus, 0) << at << ::testing::PrintToString(end);
    EXPECT_EQ(output(), expected) << at << ::testing::PrintToString(end);
  }
}

// A table word that holds a line end never joins two lines of the program.
TEST_F(ConversionPass, WordsNeverMatchAcrossALineEnd) {
  table_ = tableFileBytes({{"a\nb", "X"}, {"b\rc", "Y"}, {"c\r\nd", "Z"}, {"d\n", "W"}, {"\ne", "V"},
                           {"e\nf", "U"}, {"f", "F"}});
  dir_.write("FRENCH.bin", table_);
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    const std::string lines[] = {"a", "b", "c", "d", "e", "f", "a", "b"};
    std::string program = kProgramHeader;
    for (const auto& line : lines) program += line + end;
    EXPECT_EQ(convert(program).exitStatus, 0) << ::testing::PrintToString(end);
    EXPECT_EQ(output(), kProgramHeader + "a\r\nb\r\nc\r\nd\r\ne\r\nF\r\na\r\nb\r\n") << ::testing::PrintToString(end);
  }
}

TEST_F(ConversionPass, AnOldTempFileIsReplacedWhole) {
  dir_.write("temp.txt", std::string(100000, 'x'));
  const auto result = convert(kProgramHeader + "Disp\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
}

TEST_F(ConversionPass, VeryLongLinesGoThroughWhole) {
  std::string line;
  for (int i = 0; i < 20000; ++i) {
    line += "Disp ";
  }
  std::string translated;
  for (int i = 0; i < 20000; ++i) {
    translated += "AFF ";
  }
  const auto result = convert(kProgramHeader + line + "\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader + translated + "\r\n");
}

TEST_F(ConversionPass, AProgramFileThatCannotBeOpenedIsReported) {
  auto result = runWith({"MISSING.TXT"});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kMenu + report("File not found", "0302:0003"));
  EXPECT_FALSE(dir_.exists("temp.txt"));

  fs::create_directory(dir_ / "FOLDER");
  result = runWith({"FOLDER"});
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kMenu + report("Path/File access error", "0302:0003"));

  // An empty answer at the file-name prompt.
  result = runWith({}, "\r2\r");
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kFileNamePrompt + "\r\n\r\n" + kMenu +
                               report("Bad file name or number", "0302:0003"));
  EXPECT_FALSE(dir_.exists("temp.txt"));
}

TEST_F(ConversionPass, TheProgramFileIsNeverTempTxtItself) {
  const std::string program = kProgramHeader + "Disp\r\n";
  for (const std::string name : {"temp.txt", "TEMP.TXT", "./Temp.Txt"}) {
    dir_.write("temp.txt", program);
    const auto result = runWith({name});
    EXPECT_EQ(result.exitStatus, 255) << name;
    EXPECT_EQ(result.output, kMenu + report("File already open", "0302:0002")) << name;
    EXPECT_EQ(output(), program) << name;
  }
  // A hard link and a symbolic link to it.
  ASSERT_EQ(::link((dir_ / "temp.txt").c_str(), (dir_ / "LINKED.TXT").c_str()), 0);
  fs::create_symlink("temp.txt", dir_ / "SYMLINK.TXT");
  for (const std::string name : {"LINKED.TXT", "SYMLINK.TXT"}) {
    const auto result = runWith({name});
    EXPECT_EQ(result.exitStatus, 255) << name;
    EXPECT_EQ(output(), program) << name;
  }
}

// A table that the current folder does not hold is looked for in the
// folders of the table search; one there is refused, not passed over,
// when it is damaged; a table in the current folder comes first.
TEST_F(ConversionPass, TheTableIsFoundByTheSearchWhenTheCurrentFolderHasNone) {
  ::unlink((dir_ / "FRENCH.bin").c_str());
  fs::create_directories(dir_ / "tables");
  fs::create_directories(dir_ / "more");
  dir_.write("tables/french.bin", tableFileBytes({{"Disp", "TROUVE"}}));
  dir_.write("more/FRENCH.bin", tableFileBytes({{"Disp", "PLUS"}}));
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  ProcessOptions options;
  options.args = {"PROG.TXT"};
  options.input = "2\r";
  options.workingDir = dir_.path();
  options.environment["WORDSWAP_TABLES"] = (dir_ / "tables").string() + ":" + (dir_ / "more").string();
  ProcessResult result = runProcess(wordswapExecutable(), options);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader + "TROUVE\r\n");

  dir_.write("tables/french.bin", tableFileBytes({{"Disp", "TROUVE"}}).substr(0, 300));
  result = runProcess(wordswapExecutable(), options);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kMenu + report("Input past end of file", "0201:0003"));
  EXPECT_EQ(output(), kProgramHeader + "TROUVE\r\n");

  dir_.write("FRENCH.bin", table_);
  result = runProcess(wordswapExecutable(), options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
}

// The program file's name is looked up as typed first, then without regard
// to case; the output is exactly temp.txt, and a file whose name differs
// from it only in case is the user's, never touched.
TEST_F(ConversionPass, NamesAreTakenAsTypedFirstAndTempTxtIsExactlyThatName) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp 1\r\n");
  dir_.write("prog.txt", kProgramHeader + "Disp 2\r\n");
  dir_.write("Temp.txt", "the user's own");
  auto result = runWith({"prog.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(output(), kProgramHeader + "AFF 2\r\n");
  result = runWith({"Prog.Txt"});  // no exact match: the first without regard to case
  EXPECT_EQ(output(), kProgramHeader + "AFF 1\r\n");
  EXPECT_EQ(dir_.read("Temp.txt"), "the user's own");

  ::unlink((dir_ / "temp.txt").c_str());
  dir_.write("Temp.txt", kProgramHeader + "Disp 3\r\n");
  result = runWith({"Temp.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(result.output, kDone);
  EXPECT_EQ(output(), kProgramHeader + "AFF 3\r\n");
  EXPECT_EQ(dir_.read("Temp.txt"), kProgramHeader + "Disp 3\r\n");
}

// The dialogue takes no byte of standard input past its answers, from a
// file or from a pipe: the next command reads the rest.
TEST_F(ConversionPass, TheInputPastTheAnswersIsLeftForTheNextCommand) {
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  const std::string rest = "rest\r\nof the input\n\x1a\0end"s;
  const std::string fileRun = "\"$0\" PROG.TXT; cat";
  const std::string pipeRun = "cat | { \"$0\" PROG.TXT; cat; }";
  for (const std::string& script : {fileRun, pipeRun}) {
    for (const std::string answers : {"2\n", "2\r", "3\b2\r"}) {
      ProcessOptions options;
      options.args = {"-c", script, wordswapExecutable()};
      options.input = answers + rest;
      options.workingDir = dir_.path();
      const ProcessResult result = runProcess("/bin/sh", options);
      EXPECT_EQ(result.exitStatus, 0) << script << ::testing::PrintToString(answers);
      EXPECT_EQ(result.output, kDone + rest) << script << ::testing::PrintToString(answers);
      EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
    }
  }
  // The line feed of a CR LF after the last answer is not part of it.
  ProcessOptions options;
  options.args = {"-c", fileRun, wordswapExecutable()};
  options.input = "2\r\nrest";
  options.workingDir = dir_.path();
  EXPECT_EQ(runProcess("/bin/sh", options).output, kDone + "\nrest");
}

TEST_F(ConversionPass, TheSameInputAlwaysGivesTheSameOutput) {
  const std::string program = kProgramHeader + "Disp a:Text b:aab\r\n";
  convert(program);
  const std::string first = output();
  convert(program);
  EXPECT_EQ(output(), first);
}

}  // namespace
}  // namespace wordswap::testing
