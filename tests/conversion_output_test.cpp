// Whole conversions as processes: temp.txt replaced whole by a complete run only; a run that fails, fills the disk or is ended by a signal keeps the old one and leaves no file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/transcripts.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;

const auto report = failureReport;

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
      // A read that fails once the new temp.txt is begun (its first block
      // lies where nothing is mapped): the failure unwinds the pass, whose
      // writer removes the new file.
      {{"/proc/self/mem"}, "2\r", 255, report("Device I/O error", "0302:0007")},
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
// new temp.txt in place of the old one with the old one's permissions (as
// sed -i does) and, where the run may, its owner and group; a temp.txt that
// is new, or that replaces a link, gets the permissions of any new file.
TEST_F(ConversionPass, ACompleteRunReplacesTheOldTempTxtKeepingItsPermissions) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const auto status = [&] {
    struct stat status {};
    EXPECT_EQ(::lstat((dir_ / "temp.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    return status;
  };
  const std::pair<std::string, std::string> runs[] = {
      {kProgramHeader + "Disp\r\n", kProgramHeader + "AFF\r\n"},
      {kProgramHeader + "Disp\r\n\\STOP92\\\r\nDisp\r\n", kProgramHeader + "AFF\r\n\\STOP92\\\r\n"},
  };
  const bool root = ::geteuid() == 0;
  for (const auto& [program, converted] : runs) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0602}, mode_t{0640}}) {
      SCOPED_TRACE(mode);
      dir_.write("temp.txt", std::string(100000, 'x'));
      ASSERT_EQ(::chmod((dir_ / "temp.txt").c_str(), mode), 0);
      if (root) {
        ASSERT_EQ(::chown((dir_ / "temp.txt").c_str(), 1234, 5678), 0);
      }
      EXPECT_EQ(convert(program).exitStatus, 0);
      EXPECT_EQ(output(), converted);
      EXPECT_EQ(status().st_mode & 07777, mode);
      if (root) {
        EXPECT_EQ(status().st_uid, 1234U);
        EXPECT_EQ(status().st_gid, 5678U);
      }
      EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
    }
    fs::remove(dir_ / "temp.txt");
    EXPECT_EQ(convert(program).exitStatus, 0);
    EXPECT_EQ(status().st_mode & 07777, 0666 & ~mask);
    dir_.write("TARGET.TXT", "");
    ASSERT_EQ(::chmod((dir_ / "TARGET.TXT").c_str(), 0600), 0);
    fs::remove(dir_ / "temp.txt");
    fs::create_symlink("TARGET.TXT", dir_ / "temp.txt");
    EXPECT_EQ(convert(program).exitStatus, 0);
    EXPECT_EQ(status().st_mode & 07777, 0666 & ~mask);
    fs::remove(dir_ / "TARGET.TXT");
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

// A signal that comes the moment the new temp.txt has taken the old one's
// place, at the end of the file or at the stop marker, waits: the run that
// has replaced temp.txt ends with its own status, 0, never by the signal.
TEST_F(ConversionPass, ASignalOnceTheNewTempTxtIsInPlaceWaitsAndTheRunEndsWithItsOwnStatus) {
  const std::pair<std::string, std::string> runs[] = {
      {kProgramHeader + "Disp\r\n", kDone},
      {kProgramHeader + "Disp\r\n\\STOP92\\\r\n", kTablesLoaded},
  };
  for (const auto& [program, console] : runs) {
    for (const int signalNumber : kEndingSignals) {
      SCOPED_TRACE(signalNumber);
      dir_.write("temp.txt", "an old conversion\r\n");
      ProcessOptions options;
      options.signalAtRename = signalNumber;
      const auto result = convert(program, "PROG.TXT", options);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.output, console);
      EXPECT_EQ(output().substr(0, kProgramHeader.size()), kProgramHeader);
      EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "temp.txt"}));
    }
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
