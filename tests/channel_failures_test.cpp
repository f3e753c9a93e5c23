// File channel failures: the error number of each, and the state each leaves behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"
#include "support/channel_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::namesIn;
using testing::raisedNumber;

// Drives the channel functions into failure, compares the error number raised with the expected
// one, then checks what is left behind: the channel, the caller's record, the files in the folder.
// raisedNumber runs a callable and gives the number it raised, or 0 when it raised nothing.
// Channels are reached by number through free functions, so one that a step leaves open stays in
// use for the later steps of that test. Failures that need a process limit are provoked in a child
// whose exit status carries the number. The tests at the end go below the channels, to the errno
// mapping and the descriptor and write helpers.
class ChannelFailures : public InScratchFolder {};

// A failed ASSERT here returns only from this helper; the calling test still goes on.
void makeReadOnly(const std::filesystem::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0444), 0); }

TEST_F(ChannelFailures, ChannelNumbersOutsideOneTo255AndEmptyNamesAreBad) {
  dir.write("in.txt", "x\r\n");
  Record record;
  // A marker value: a refused readRecord must leave the caller's record as it was, which is
  // checked after the loop.
  record.inFile = 7;
  for (const int channel : {0, -1, 256, 1000}) {
    EXPECT_EQ(raisedNumber([&] { openFile(channel, "in.txt", FileMode::LineInput); }), err::BadFileNameOrNumber);
    EXPECT_EQ(raisedNumber([&] { readBlock(channel); }), err::BadFileNameOrNumber);
    EXPECT_EQ(raisedNumber([&] { writeLine(channel, "x"); }), err::BadFileNameOrNumber);
    EXPECT_EQ(raisedNumber([&] { readRecord(channel, record); }), err::BadFileNameOrNumber);
    // Closing is the exception: a number outside the range is ignored, not raised.
    EXPECT_EQ(raisedNumber([&] { closeFile(channel); }), 0);
  }
  EXPECT_EQ(record.inFile, 7u);
  EXPECT_EQ(raisedNumber([] { openFile(1, "", FileMode::LineInput); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { openFile(1, "", FileMode::LineOutput); }), err::BadFileNameOrNumber);
  // Operations on a channel never opened; closing it does nothing.
  EXPECT_EQ(raisedNumber([] { readBlock(7); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { closeFile(7); }), 0);
}

TEST_F(ChannelFailures, MissingFilesAndFoldersAreNotFound) {
  std::filesystem::create_directory(dir / "sub");
  dir.write("plain.txt", "");
  EXPECT_EQ(raisedNumber([] { openFile(1, "none.txt", FileMode::LineInput); }), err::FileNotFound);
  // The folder exists and only the last part is missing, so this is still a missing file; a
  // missing folder gives the path error below.
  EXPECT_EQ(raisedNumber([] { openFile(1, "sub/none.txt", FileMode::LineInput); }), err::FileNotFound);
  EXPECT_EQ(raisedNumber([] { openFile(1, "none.txt", FileMode::LineOutput, Creation::ExistingOnly); }),
            err::FileNotFound);
  // The refused ExistingOnly opening must not have created the file on the way.
  EXPECT_FALSE(dir.exists("none.txt"));
  for (const auto mode : {FileMode::LineInput, FileMode::LineOutput, FileMode::RecordAccess}) {
    EXPECT_EQ(raisedNumber([&] { openFile(1, "nodir/x.txt", mode); }), err::PathNotFound);
    EXPECT_EQ(raisedNumber([&] { openFile(1, "nodir\\deeper\\x.txt", mode); }), err::PathNotFound);
    // A plain file used as a folder counts as a missing path, although the name before the slash
    // exists.
    EXPECT_EQ(raisedNumber([&] { openFile(1, "plain.txt/x.txt", mode); }), err::PathNotFound);
  }
  EXPECT_EQ(raisedNumber([] { openFile(1, "nodir/x.bin", FileMode::RecordAccess, Creation::ExistingOnly); }),
            err::PathNotFound);
  EXPECT_FALSE(dir.exists("nodir"));
  openFile(1, "plain.txt", FileMode::LineInput);  // every failure left the channel free
}

TEST_F(ChannelFailures, AFolderOpenedAsAFileIsAnAccessError) {
  std::filesystem::create_directory(dir / "Folder");
  for (const auto mode : {FileMode::LineInput, FileMode::LineOutput, FileMode::RecordAccess}) {
    // The folder was created as "Folder", so the lookup has to ignore case to reach it and give
    // the access error.
    EXPECT_EQ(raisedNumber([&] { openFile(1, "folder", mode); }), err::PathFileAccessError);
    EXPECT_EQ(raisedNumber([&] { openFile(1, "Folder", mode, Creation::ExistingOnly); }), err::PathFileAccessError);
    EXPECT_EQ(raisedNumber([&] { openFile(1, ".", mode); }), err::PathFileAccessError);
  }
  // The channel stayed closed after the failures: a read finds no open channel rather than a wrong
  // mode.
  EXPECT_EQ(raisedNumber([] { readBlock(1); }), err::BadFileNameOrNumber);
}

TEST_F(ChannelFailures, AReadOnlyFileCannotBeWrittenOrReplaced) {
  dir.write("ro.txt", "precious\r\n");
  makeReadOnly(dir / "ro.txt");
  EXPECT_EQ(raisedNumber([] { openFile(2, "ro.txt", FileMode::LineOutput); }), err::PathFileAccessError);
  // ReplaceOnClose is refused at the opening already, not first at the close, and the name is
  // matched without regard to case.
  EXPECT_EQ(raisedNumber([] { openFile(2, "RO.TXT", FileMode::LineOutput, Creation::ReplaceOnClose); }),
            err::PathFileAccessError);
  EXPECT_EQ(dir.read("ro.txt"), "precious\r\n");
  openFile(2, "ro.txt", FileMode::LineInput);  // reading is allowed
  EXPECT_EQ(readBlock(2), "precious\r\n");
}

TEST_F(ChannelFailures, AFileOpenForWritingIsOpenNowhereElse) {
  dir.write("a.txt", "content\r\n");
  // A hard link gives the same file a second name, so comparing names alone would not notice that
  // it is already open.
  ASSERT_EQ(::link((dir / "a.txt").c_str(), (dir / "link.txt").c_str()), 0);

  // Reading twice is allowed, in either reading mode.
  openFile(1, "a.txt", FileMode::LineInput);
  openFile(3, "A.TXT", FileMode::LineInput);
  openFile(4, "a.txt", FileMode::RecordAccess);
  EXPECT_EQ(raisedNumber([] { openFile(2, "a.txt", FileMode::LineOutput); }), err::FileAlreadyOpen);
  EXPECT_EQ(raisedNumber([] { openFile(2, "link.txt", FileMode::LineOutput); }), err::FileAlreadyOpen);
  EXPECT_EQ(dir.read("a.txt"), "content\r\n");  // not emptied
  // The readers have to go first, since any one of them would refuse the writer opened next.
  closeAllFiles();

  openFile(2, "a.txt", FileMode::LineOutput);
  for (const auto mode : {FileMode::LineInput, FileMode::RecordAccess, FileMode::LineOutput}) {
    // The name differs in case and is also the hard link, so both have to be resolved before the
    // file is recognised as the one on channel 2.
    EXPECT_EQ(raisedNumber([&] { openFile(1, "LINK.txt", mode); }), err::FileAlreadyOpen);
  }
  EXPECT_TRUE(dir.exists("a.txt"));
  EXPECT_EQ(raisedNumber([] { readBlock(1); }), err::BadFileNameOrNumber);
}

TEST_F(ChannelFailures, AChannelInUseIsAlreadyOpen) {
  dir.write("a.txt", "A\r\n");
  dir.write("b.txt", "B\r\n");
  openFile(1, "a.txt", FileMode::LineInput);
  EXPECT_EQ(raisedNumber([] { openFile(1, "b.txt", FileMode::LineInput); }), err::FileAlreadyOpen);
  // The channel is found in use before the file is created, so new.txt must not appear.
  EXPECT_EQ(raisedNumber([] { openFile(1, "new.txt", FileMode::LineOutput); }), err::FileAlreadyOpen);
  EXPECT_FALSE(dir.exists("new.txt"));
  EXPECT_EQ(readBlock(1), "A\r\n");  // the channel still reads its own file
}

TEST_F(ChannelFailures, OperationsTheModeDoesNotAllow) {
  dir.write("in.txt", "x\r\n");
  // One channel for each mode; in.txt can be open on both 1 and 5 because neither of them writes.
  openFile(1, "in.txt", FileMode::LineInput);
  openFile(2, "out.txt", FileMode::LineOutput);
  openFile(5, "in.txt", FileMode::RecordAccess);
  Record record;
  record.inFile = 7;
  EXPECT_EQ(raisedNumber([] { writeLine(1, "x"); }), err::BadFileMode);
  EXPECT_EQ(raisedNumber([] { writeLine(5, "x"); }), err::BadFileMode);
  // Reading an output channel raises the end-of-input number, not the bad-mode number that the
  // other refused calls give.
  EXPECT_EQ(raisedNumber([] { readBlock(2); }), err::InputPastEndOfFile);
  EXPECT_EQ(raisedNumber([] { readBlock(5); }), err::BadFileMode);
  EXPECT_EQ(raisedNumber([&] { readRecord(1, record); }), err::BadFileMode);
  EXPECT_EQ(raisedNumber([&] { readRecord(2, record); }), err::BadFileMode);
  EXPECT_EQ(record.inFile, 7u);
  // Closing writes out whatever is buffered, so only after it do the files show that no refused
  // call left a byte.
  closeAllFiles();
  EXPECT_EQ(dir.read("in.txt"), "x\r\n");
  EXPECT_EQ(dir.read("out.txt"), "");
}

// A name is never a pattern: a wildcard anywhere in it is a bad name in
// every mode, even when an entry of the folder would match it.
TEST_F(ChannelFailures, NamesWithWildcardsOrDrivesCannotBeOpened) {
  dir.write("a1.txt", "");
  std::filesystem::create_directory(dir / "sub");
  struct Opening {
    FileMode mode;
    Creation creation;
  };
  const Opening openings[] = {
      {FileMode::LineInput, Creation::CreateMissing},    {FileMode::LineOutput, Creation::CreateMissing},
      {FileMode::LineOutput, Creation::ExistingOnly},    {FileMode::LineOutput, Creation::ReplaceOnClose},
      {FileMode::RecordAccess, Creation::CreateMissing}, {FileMode::RecordAccess, Creation::ExistingOnly},
  };
  for (const auto& [mode, creation] : openings) {
    // Several of these would match if expanded: "a?.txt" and "a*" fit a1.txt, and "?ub" fits the
    // folder sub.
    for (const char* name : {"*.TXT", "a?.txt", "a*", "*", "s*/a1.txt", "sub/*.txt", "?ub\\x.txt"}) {
      EXPECT_EQ(raisedNumber([&] { openFile(1, name, mode, creation); }), err::BadFileName)
          << name << " " << static_cast<int>(mode) << " " << static_cast<int>(creation);
    }
    // One letter and a colon is a drive, in either case and with or without a name after it, and
    // has its own error number.
    for (const char* name : {"C:temp.txt", "a:\\x.txt", "z:"}) {
      EXPECT_EQ(raisedNumber([&] { openFile(1, name, mode, creation); }), err::DeviceUnavailable) << name;
    }
  }
  // The pairs that may create a file have left nothing behind either.
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a1.txt", "sub"}));
  // More than one character before the colon is not a drive, so this is a bad name instead.
  EXPECT_EQ(raisedNumber([] { openFile(1, "COM1:", FileMode::LineOutput); }), err::BadFileName);
  EXPECT_FALSE(dir.exists("COM1:"));
}

// Runs `body` in a child process limited to `fileSize` bytes per file and
// `openFiles` descriptors; the child's exit status is the error number raised.
template <class Body>
[[noreturn]] void runLimited(Body& body, rlim_t fileSize, rlim_t openFiles) {
  ::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
  // child.
  const rlimit size{fileSize, fileSize};
  const rlimit files{openFiles, openFiles};
  // The descriptor limit is set only when one is asked for, because raising it to infinity can
  // itself be refused.
  if (::setrlimit(RLIMIT_FSIZE, &size) != 0 ||
      (openFiles != RLIM_INFINITY && ::setrlimit(RLIMIT_NOFILE, &files) != 0)) {
    // Status 1 is none of the expected numbers, so a limit that cannot be set fails the test.
    // _Exit runs no destructors or exit handlers, so the child does not tear down the fixture it
    // shares with the parent.
    std::_Exit(1);
  }
  // A body that ends without raising gives status 0, which also fails a test that expects an
  // error.
  std::_Exit(raisedNumber(body));
}

// The limits bind only the child, so the parent goes on unrestricted, while the files the child
// wrote stay in the folder for the caller to inspect.
template <class Body>
void expectInLimitedChild(Body body, int expectedNumber, rlim_t fileSize, rlim_t openFiles = RLIM_INFINITY) {
  EXPECT_EXIT(runLimited(body, fileSize, openFiles), ::testing::ExitedWithCode(expectedNumber), "");
}

TEST_F(ChannelFailures, AWriteTheDiskTakesOnlyPartlyIsDiskFullAndClosesTheChannel) {
  // With its CR LF each line takes 1002 bytes, so 200 lines make 200400 bytes, past both the
  // 100000 and the 65536 limit used below.
  const std::string line(1000, 'x');
  // The second block is taken only in part.
  expectInLimitedChild(
      [&] {
        openFile(2, "out.txt", FileMode::LineOutput);
        for (int i = 0; i < 200; ++i) {
          // The error is caught here so that the same child can try a second write. It exits with
          // 61, the disk-full number, only if the first failure was DiskFull and the next write
          // raised 52; anything else exits with 2 and fails the test.
          const int number = raisedNumber([&] { writeLine(2, line); });
          if (number != 0) {
            // The channel is closed: later writes find it not open.
            std::_Exit(number == err::DiskFull && raisedNumber([&] { writeLine(2, line); }) == 52 ? 61 : 2);
          }
        }
      },
      err::DiskFull, 100000);
  // The part the host did take stays in the file, up to the last byte allowed.
  EXPECT_EQ(std::filesystem::file_size(dir / "out.txt"), 100000u);

  // The host refuses the block outright (the limit is reached exactly).
  expectInLimitedChild(
      [&] {
        openFile(2, "out.txt", FileMode::LineOutput);
        for (int i = 0; i < 200; ++i) {
          // Not caught here: the error leaves the body and runLimited turns it into the exit
          // status.
          writeLine(2, line);
        }
      },
      err::DiskFull, 65536);
  // Smaller than the 100000 bytes left by the first child, so opening for output had emptied the
  // file.
  EXPECT_EQ(std::filesystem::file_size(dir / "out.txt"), 65536u);

  // Closing writes out the buffer: too much for the disk, but closed all the same.
  expectInLimitedChild(
      [&] {
        openFile(2, "out.txt", FileMode::LineOutput);
        // 19 characters and CR LF are 21 bytes, which stay in the buffer; the limit of 10 is first
        // met at the close.
        writeLine(2, "more than ten bytes");
        const int number = raisedNumber([] { closeFile(2); });
        openFile(2, "again.txt", FileMode::LineOutput);  // the channel is free
        std::_Exit(number);
      },
      err::DiskFull, 10);
  // Exactly the first ten bytes, the space after "than" included.
  EXPECT_EQ(dir.read("out.txt"), "more than ");
}

TEST_F(ChannelFailures, AFullDeviceIsDiskFull) {
  // /dev/full opens normally and refuses each write with ENOSPC, so the short line below succeeds
  // in the buffer and the failure comes at the close.
  openFile(2, "/dev/full", FileMode::LineOutput);
  writeLine(2, "buffered");
  EXPECT_EQ(raisedNumber([] { closeFile(2); }), err::DiskFull);
  EXPECT_EQ(raisedNumber([] { writeLine(2, "x"); }), err::BadFileNameOrNumber);

  openFile(2, "/DEV/FULL", FileMode::LineOutput);
  // 70000 bytes are more than the buffer keeps, so here the write itself fails and closes the
  // channel.
  EXPECT_EQ(raisedNumber([] { writeLine(2, std::string(70000, 'x')); }), err::DiskFull);
  EXPECT_EQ(raisedNumber([] { closeFile(2); }), 0);  // already closed
}

TEST_F(ChannelFailures, CloseAllFilesClosesEveryChannelThenRaisesTheFirstFailure) {
  openFile(3, "first.txt", FileMode::LineOutput);
  // The failing channel lies between two good ones: last.txt is complete only if closing goes on
  // after the failure.
  openFile(4, "/dev/full", FileMode::LineOutput);
  openFile(9, "last.txt", FileMode::LineOutput);
  writeLine(3, "kept");
  writeLine(4, "lost");
  writeLine(9, "kept too");
  EXPECT_EQ(raisedNumber([] { closeAllFiles(); }), err::DiskFull);
  EXPECT_EQ(dir.read("first.txt"), "kept\r\n");
  EXPECT_EQ(dir.read("last.txt"), "kept too\r\n");
  for (const int channel : {3, 4, 9}) {
    EXPECT_EQ(raisedNumber([&] { writeLine(channel, "x"); }), err::BadFileNameOrNumber);
  }
  EXPECT_EQ(raisedNumber([] { closeAllFiles(); }), 0);
}

TEST_F(ChannelFailures, NoFreeHandleIsTooManyFiles) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer runtime needs a free descriptor of its own to check the
  // type of the error thrown once none is left; the plain build runs this.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  dir.write("in.txt", "x\r\n");
  // The limit of 24 also counts the descriptors the child already holds, so the opens run out well
  // before the last channel. One input file is enough, since it may be read on many channels.
  expectInLimitedChild(
      [] {
        for (int channel = 1; channel <= kMaxChannel; ++channel) {
          openFile(channel, "in.txt", FileMode::LineInput);
        }
      },
      err::TooManyFiles, RLIM_INFINITY, 24);
  expectInLimitedChild(
      [] {
        // Each channel needs a file of its own here, because a file open for writing cannot be
        // opened again.
        for (int channel = 1; channel <= kMaxChannel; ++channel) {
          openFile(channel, "new" + std::to_string(channel), FileMode::LineOutput);
        }
      },
      err::TooManyFiles, RLIM_INFINITY, 24);
}

// The error number of each errno by what the call was doing; the failure
// keeps the errno and the path beside it.
TEST(HostErrors, EachErrnoMapsToTheNumberOfItsAction) {
  struct Case {
    int errnoValue;
    FileAction action;
    int number;
  };
  // The action matters as much as the errno: ENOENT is 53 when opening but 76 when creating, where
  // only a missing folder can be the cause, and ENOSPC is 67 when creating but 61 when writing.
  // EXDEV is tried with all four actions.
  const Case cases[] = {
      {ENOENT, FileAction::Open, 53},   {ENOENT, FileAction::Create, 76},     {ENOTDIR, FileAction::Open, 76},
      {EACCES, FileAction::Open, 75},   {EPERM, FileAction::Write, 75},       {EISDIR, FileAction::Create, 75},
      {EROFS, FileAction::Create, 70},  {ETXTBSY, FileAction::Open, 70},      {EMFILE, FileAction::Open, 67},
      {ENFILE, FileAction::Create, 67}, {ENOSPC, FileAction::Create, 67},     {ENOSPC, FileAction::Write, 61},
      {EDQUOT, FileAction::Write, 61},  {EFBIG, FileAction::Write, 61},       {EIO, FileAction::Read, 57},
      {EIO, FileAction::Write, 57},     {ENAMETOOLONG, FileAction::Open, 64}, {EXDEV, FileAction::Open, 53},
      {EXDEV, FileAction::Create, 75},  {EXDEV, FileAction::Read, 57},        {EXDEV, FileAction::Write, 75},
  };
  for (const auto& c : cases) {
    const std::optional<RunError> error =
        testing::raisedError([&] { raiseHostError(c.errnoValue, c.action, "/some/file"); });
    // Stops before the empty optional is dereferenced when nothing was raised.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), c.number) << c.errnoValue << " " << static_cast<int>(c.action);
    EXPECT_EQ(error->errnoValue(), c.errnoValue);
    EXPECT_EQ(error->path(), "/some/file");
  }
}

TEST(HostFiles, AHostFileClosesOnceAndMovesItsDescriptor) {
  int error = 0;
  HostFile file = openHostFile("/dev/null", O_RDONLY, error);
  ASSERT_TRUE(file.isOpen());
  const int descriptor = file.descriptor();
  // Close-on-exec keeps the descriptor from being inherited by a program started later.
  EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
  HostFile moved = std::move(file);
  EXPECT_FALSE(file.isOpen());  // NOLINT(bugprone-use-after-move): a moved-from file is empty
  EXPECT_EQ(moved.descriptor(), descriptor);
  EXPECT_EQ(moved.close(), 0);
  // The second close has nothing left to close and reports success. Closing the number again could
  // hit a descriptor that has since been reused.
  EXPECT_EQ(moved.close(), 0);
  // F_GETFD fails on a closed descriptor, which shows that the host really let go of it.
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);

  HostFile missing = openHostFile("/nonexistent/x", O_RDONLY, error);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(error, ENOENT);
}

TEST(HostFiles, WriteAllWritesEveryByteOrGivesTheErrnoAndHowManyWent) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  HostFile reading(ends[0]);
  HostFile writing(ends[1]);
  // More than a pipe holds, so that the host takes it in parts.
  const std::string bytes(1 << 20, 'x');
  std::string arrived;
  // The reader needs its own thread: once the pipe is full writeAll blocks until somebody drains
  // it.
  std::thread reader([&] {
    char part[4096];
    ssize_t count = 0;
    while ((count = ::read(reading.descriptor(), part, sizeof part)) > 0) {
      arrived.append(part, static_cast<std::size_t>(count));
    }
  });
  std::size_t written = 0;
  EXPECT_EQ(writeAll(writing.descriptor(), bytes, &written), 0);
  EXPECT_EQ(written, bytes.size());
  // Must come before the join: read returns 0 only when the write end is closed, so the reader
  // would otherwise wait forever.
  writing.close();
  reader.join();
  EXPECT_EQ(arrived, bytes);

  // A pipe that does not block takes what fits, then says EAGAIN.
  ASSERT_EQ(::pipe(ends), 0);
  reading = HostFile(ends[0]);
  writing = HostFile(ends[1]);
  ASSERT_EQ(::fcntl(writing.descriptor(), F_SETFL, O_NONBLOCK), 0);
  // No thread reads this pipe, so it fills up; the count is given even though the call fails.
  EXPECT_EQ(writeAll(writing.descriptor(), bytes, &written), EAGAIN);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, bytes.size());

  // Nobody reading: EPIPE (the program ignores SIGPIPE, as here).
  reading.close();
  // By default SIGPIPE would end the test process before writeAll could return EPIPE; the earlier
  // handling is put back afterwards.
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(writeAll(writing.descriptor(), "x"), EPIPE);
  ::signal(SIGPIPE, previous);
  EXPECT_EQ(writeAll(-1, "x"), EBADF);
}

}  // namespace
}  // namespace wordswap
