// Whole conversions as processes in scratch folders: temp.txt and the console transcript, byte for byte.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/table_fixture.h"
#include "support/transcripts.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kMenu =
    kMenuScreen + kLanguagePrompt + "2\r\n" + "\r\n" + "Getting English commands...";
const std::string kTablesLoaded = kMenu + "Done.\r\nGetting French commands...Done.\r\n";
const std::string kDone = kTablesLoaded + "Done. No errors reported.\r\n";

const auto report = failureReport;

// A scratch folder with a French table; every run checks that the program
// file and the table are byte for byte as they were.
class ConversionPass : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = tableFileBytes({{"Disp", "AFF"}, {"Text", "Texto"}, {"ab", "b"}});
    dir_.write("FRENCH.bin", table_);
  }

  ProcessResult convert(std::string_view program, const std::string& name = "PROG.TXT", ProcessOptions options = {}) {
    dir_.write(name, program);
    options.args = {name};
    options.input = "2\r";
    options.workingDir = dir_.path();
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(dir_.read(name), program) << "the program file changed";
    EXPECT_EQ(dir_.read("FRENCH.bin"), table_) << "the table changed";
    return result;
  }

  // A run with the French menu answer and a program file name that the
  // folder may or may not hold.
  ProcessResult runWith(std::vector<std::string> args, std::string input = "2\r") {
    ProcessOptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    options.workingDir = dir_.path();
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  std::string output() const { return dir_.read("temp.txt"); }

  ScratchDir dir_;
  std::string table_;
};

TEST_F(ConversionPass, CopiesTheHeaderAndTranslatesTheBody) {
  const auto result =
      convert(kProgramHeader + "Prgm\r\nDisp \"Disp\"\r\n\r\nDisp a:Text b:aab\r\naab\r\nEndPrgm\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, kDone);
  // The replacement by "Texto" ends the line's translation.
  EXPECT_EQ(output(), kProgramHeader + "Prgm\r\nAFF \"AFF\"\r\n\r\nAFF a:Texto b:aab\r\nb\r\nEndPrgm\r\n");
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
TEST_F(ConversionPass, LineEndsZeroBytesAndCtrlZ) {
  const std::string header[] = {"\\START92\\", "\\COMMENT=", "\\NAME=demo", "\\FILE=DEMO.89P", "()"};
  const std::string body[] = {"Disp a", "ab", "", "Text ab"};
  const std::string converted = kProgramHeader + "AFF a\r\nb\r\n\r\nTexto ab\r\n";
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

TEST_F(ConversionPass, ATempTxtThatCannotBeWrittenIsReportedAndKept) {
  dir_.write("temp.txt", "old");
  fs::permissions(dir_ / "temp.txt", fs::perms::owner_read | fs::perms::group_read);
  auto result = convert(kProgramHeader + "Disp\r\n");
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kTablesLoaded + report("Path/File access error", "0302:0005"));
  EXPECT_EQ(output(), "old");
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));

  fs::permissions(dir_ / "temp.txt", fs::perms::owner_all);
  fs::remove(dir_ / "temp.txt");
  fs::create_directory(dir_ / "temp.txt");
  result = convert(kProgramHeader + "Disp\r\n");
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kTablesLoaded + report("Path/File access error", "0302:0005"));
  EXPECT_TRUE(fs::is_directory(dir_ / "temp.txt"));
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));

  // A symbolic link to a read-only file or to a folder is refused the same way.
  fs::remove(dir_ / "temp.txt");
  dir_.write("OLD.TXT", "old");
  fs::permissions(dir_ / "OLD.TXT", fs::perms::owner_read);
  fs::create_directory(dir_ / "FOLDER");
  for (const char* target : {"OLD.TXT", "FOLDER"}) {
    fs::create_symlink(target, dir_ / "temp.txt");
    result = convert(kProgramHeader + "Disp\r\n");
    EXPECT_EQ(result.exitStatus, 255) << target;
    EXPECT_EQ(result.output, kTablesLoaded + report("Path/File access error", "0302:0005")) << target;
    EXPECT_TRUE(fs::is_symlink(dir_ / "temp.txt")) << target;
    fs::remove(dir_ / "temp.txt");
  }
  EXPECT_EQ(dir_.read("OLD.TXT"), "old");
}

// A full disk at any point of the output is reported, never "Done", and
// leaves the old temp.txt as it was and no new file.
TEST_F(ConversionPass, AFullDiskIsReportedNeverDone) {
  const std::string old = "an old conversion\r\n";
  std::string body;
  for (int i = 0; i < 20000; ++i) {
    body += "Disp line " + std::to_string(i) + "\r\n";
  }
  for (const rlim_t limit : {rlim_t{0}, rlim_t{10}, rlim_t{1000}, rlim_t{65536}, rlim_t{200000}}) {
    dir_.write("temp.txt", old);
    ProcessOptions options;
    options.fileSizeLimit = limit;
    const auto result = convert(kProgramHeader + body, "PROG.TXT", options);
    EXPECT_EQ(result.exitStatus, 255) << limit;
    const std::string expected = kTablesLoaded + report("Disk full", "");
    EXPECT_EQ(result.output.substr(0, expected.size() - 2), expected.substr(0, expected.size() - 2))
        << limit;
    EXPECT_EQ(result.output.find("Done. No errors"), std::string::npos);
    EXPECT_EQ(output(), old) << limit;
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"})) << limit;
  }
  // The stop-marker ending writes out the buffer while it closes the files.
  ProcessOptions options;
  options.fileSizeLimit = 10;
  const auto result = convert(kProgramHeader + "Disp\r\n\\STOP92\\\r\n", "PROG.TXT", options);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kTablesLoaded + report("Disk full", "0403:0002"));
  EXPECT_EQ(output(), old);
  // The end of the file: the close of step 18 writes it out.
  const auto atEnd = convert(kProgramHeader + "Disp\r\n", "PROG.TXT", options);
  EXPECT_EQ(atEnd.exitStatus, 255);
  EXPECT_EQ(atEnd.output, kTablesLoaded + report("Disk full", "0302:0012"));
  EXPECT_EQ(output(), old);
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
}

// Every run that does not complete leaves the old temp.txt byte for byte
// and adds no file to the folder.
TEST_F(ConversionPass, ARunThatFailsKeepsTheOldTempTxt) {
  const std::string old = "an old conversion\r\n";
  dir_.write("PROG.TXT", kProgramHeader + "Disp\r\n");
  dir_.write("SPANISH.bin", table_.substr(0, 1000));  // cut short
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string ending;  // how the console output ends
  };
  const Case cases[] = {
      {{"MISSING.TXT"}, "2\r", 255, report("File not found", "0302:0003")},
      {{"PROG.TXT"}, "0\r", 255, report("Bad file name", "0201:0002")},
      {{"PROG.TXT"}, "9\r", 255, report("Bad file name", "0201:0002")},
      {{"PROG.TXT"}, "4\r", 255, report("File not found", "0201:0002")},  // no German table
      {{"PROG.TXT"}, "5\r", 255, report("Input past end of file", "0201:0003")},
      {{"PROG.TXT"}, "", 255, report("Input past end of file", "0101:0005")},
      {{}, "", 255, report("Input past end of file", "0101:0003")},
      {{"PROG.TXT"}, "\x03", 0, "*Break*"},
      {{}, "PR\x03", 0, ": *Break*"},
      {{"temp.txt"}, "2\r", 255, report("File already open", "0302:0002")},
  };
  for (const auto& [args, input, status, ending] : cases) {
    const std::string trace = ::testing::PrintToString(args) + ::testing::PrintToString(input);
    dir_.write("temp.txt", old);
    const auto result = runWith(args, input);
    EXPECT_EQ(result.exitStatus, status) << trace;
    EXPECT_TRUE(result.output.ends_with(ending)) << trace << result.output;
    EXPECT_EQ(output(), old) << trace;
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "SPANISH.bin", "temp.txt"}))
        << trace;
  }
}

// A complete run, at the end of the file or after the stop marker, puts the
// new temp.txt in place of the old one, with the permissions a new file
// gets, whatever the old one's were.
TEST_F(ConversionPass, ACompleteRunReplacesTheOldTempTxt) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const auto permissions = [&] {
    struct stat status {};
    EXPECT_EQ(::lstat((dir_ / "temp.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    return status.st_mode & 07777;
  };
  const std::pair<std::string, std::string> runs[] = {
      {kProgramHeader + "Disp\r\n", kProgramHeader + "AFF\r\n"},
      {kProgramHeader + "Disp\r\n\\STOP92\\\r\nDisp\r\n", kProgramHeader + "AFF\r\n\\STOP92\\\r\n"},
  };
  for (const auto& [program, converted] : runs) {
    dir_.write("temp.txt", std::string(100000, 'x'));
    fs::permissions(dir_ / "temp.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
    EXPECT_EQ(convert(program).exitStatus, 0);
    EXPECT_EQ(output(), converted);
    EXPECT_EQ(permissions(), 0666 & ~mask);
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
  }
}

// A temp.txt that is a link: a symbolic link is replaced by the new file
// and its target left alone (a dangling one too); a hard link leaves the
// other name with the old bytes.
TEST_F(ConversionPass, ATempTxtThatIsALinkIsReplacedNotWrittenThrough) {
  const std::string old = "an old conversion\r\n";
  dir_.write("TARGET.TXT", old);
  fs::create_symlink("TARGET.TXT", dir_ / "temp.txt");
  EXPECT_EQ(convert(kProgramHeader + "Disp\r\n").exitStatus, 0);
  EXPECT_FALSE(fs::is_symlink(dir_ / "temp.txt"));
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
  EXPECT_EQ(dir_.read("TARGET.TXT"), old);

  fs::remove(dir_ / "temp.txt");
  fs::create_symlink("NOWHERE.TXT", dir_ / "temp.txt");
  EXPECT_EQ(convert(kProgramHeader + "Disp\r\n").exitStatus, 0);
  EXPECT_FALSE(fs::is_symlink(dir_ / "temp.txt"));
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
  EXPECT_FALSE(dir_.exists("NOWHERE.TXT"));

  fs::remove(dir_ / "temp.txt");
  ASSERT_EQ(::link((dir_ / "TARGET.TXT").c_str(), (dir_ / "temp.txt").c_str()), 0);
  EXPECT_EQ(convert(kProgramHeader + "Disp\r\n").exitStatus, 0);
  EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
  EXPECT_EQ(dir_.read("TARGET.TXT"), old);
  EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "TARGET.TXT", "temp.txt"}));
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

// A run ended by a signal in the middle of the pass removes the new file it
// was writing and leaves the old temp.txt; the program file is a FIFO that
// holds the pass there until the signal comes.
TEST_F(ConversionPass, ASignalDuringThePassKeepsTheOldTempTxtAndLeavesNoFile) {
  const std::string old = "an old conversion\r\n";
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(signalNumber);
    dir_.write("temp.txt", old);
    const fs::path fifo = dir_ / "PROG.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int sink = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(sink, 0);
    const BackgroundRun run = startInBackground({"PROG.TXT"}, sink, dir_.path());
    ::close(sink);
    ASSERT_EQ(::write(run.input, "2\r", 2), 2);
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // waits for the run to open it
    ASSERT_GE(writer, 0);
    const std::string start = kProgramHeader + "Disp a\r\n";
    ASSERT_EQ(::write(writer, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    const auto newFileWaits = [&] {
      for (const std::string& name : namesIn(dir_.path())) {
        if (name.starts_with(".temp.txt.")) return true;
      }
      return false;
    };
    EXPECT_TRUE(waitUntil(newFileWaits));
    ASSERT_EQ(::kill(run.pid, signalNumber), 0);
    EXPECT_EQ(waitForExit(run.pid), -signalNumber);
    ::close(writer);
    ::close(run.input);
    EXPECT_EQ(output(), old);
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
    fs::remove(fifo);
  }
}

// A signal that comes the moment the new file beside temp.txt has been
// created, before the run has taken one more step, still removes that file
// and leaves the old temp.txt: the run is traced up to the create and the
// signal sent there.
TEST_F(ConversionPass, ASignalTheMomentTheNewFileIsCreatedLeavesNoFile) {
  const std::string old = "an old conversion\r\n";
  for (const int signalNumber : kEndingSignals) {
    SCOPED_TRACE(signalNumber);
    dir_.write("temp.txt", old);
    ProcessOptions options;
    options.signalAtExclusiveCreate = signalNumber;
    const auto result = convert(kProgramHeader + "Disp\r\n", "PROG.TXT", options);
    EXPECT_EQ(result.signal, signalNumber);
    EXPECT_EQ(result.output, kTablesLoaded);
    EXPECT_EQ(output(), old);
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
  }
}

// A crash signal is not caught: it ends the run at once, with no clean-up,
// so the new file stays beside the old temp.txt, which is kept.
TEST_F(ConversionPass, ACrashSignalIsNotCaught) {
  const std::string old = "an old conversion\r\n";
  dir_.write("temp.txt", old);
  ProcessOptions options;
  options.signalAtExclusiveCreate = SIGABRT;
  const auto result = convert(kProgramHeader + "Disp\r\n", "PROG.TXT", options);
  EXPECT_EQ(result.signal, SIGABRT);
  EXPECT_EQ(output(), old);
  const std::set<std::string> left = namesIn(dir_.path());
  EXPECT_TRUE(
      std::any_of(left.begin(), left.end(), [](const std::string& name) { return name.starts_with(".temp.txt."); }));
}

// A signal that the run was started with ignored (nohup, a background
// job) stays ignored, as does SIGINT outside a question: sent the moment the
// new file is created, it leaves the run to complete.
TEST_F(ConversionPass, ASignalIgnoredAtTheStartAndSigintInThePassLeaveTheRunToComplete) {
  for (const int signalNumber : {SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGALRM, SIGXCPU, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    dir_.write("temp.txt", "an old conversion\r\n");
    ProcessOptions options;
    if (signalNumber != SIGINT) {
      options.ignoredSignals = {signalNumber};
    }
    options.signalAtExclusiveCreate = signalNumber;
    const auto result = convert(kProgramHeader + "Disp\r\n", "PROG.TXT", options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, kDone);
    EXPECT_EQ(output(), kProgramHeader + "AFF\r\n");
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
  }
}

}  // namespace
}  // namespace wordswap::testing
