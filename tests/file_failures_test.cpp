// File failures: the error number of each, and what each leaves behind.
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
#include <vector>

#include "runtime/files/host_file.h"
#include "runtime/files/input_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/output_file.h"
#include "support/file_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::namesIn;
using testing::raisedNumber;
using testing::writerTo;

class FileFailures : public InScratchFolder {};

void makeReadOnly(const std::filesystem::path& file) { ASSERT_EQ(::chmod(file.c_str(), 0444), 0); }

// The writer of an output by both rules of output names.
constexpr OutputNaming kNamings[] = {OutputNaming::OwnName, OutputNaming::Named};

TEST_F(FileFailures, AnEmptyNameIsBad) {
  EXPECT_EQ(raisedNumber([] { InputFile::open(""); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { InputFile::open("", NameRule::AsGiven); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { openForReading(""); }), err::BadFileNameOrNumber);
}

TEST_F(FileFailures, MissingFilesAndFoldersAreNotFound) {
  std::filesystem::create_directory(dir / "sub");
  dir.write("plain.txt", "");
  EXPECT_EQ(raisedNumber([] { InputFile::open("none.txt"); }), err::FileNotFound);
  EXPECT_EQ(raisedNumber([] { InputFile::open("sub/none.txt"); }), err::FileNotFound);
  EXPECT_EQ(raisedNumber([] { InputFile::open("none.txt", NameRule::AsGiven); }), err::FileNotFound);
  for (const char* name : {"nodir/x.txt", "nodir\\deeper\\x.txt", "plain.txt/x.txt"}) {
    EXPECT_EQ(raisedNumber([&] { InputFile::open(name); }), err::PathNotFound) << name;
  }
  for (const OutputNaming naming : kNamings) {
    for (const char* name : {"nodir/x.txt", "plain.txt/x.txt"}) {
      EXPECT_EQ(raisedNumber([&] { writerTo(name, naming); }), err::PathNotFound) << name;
    }
  }
  EXPECT_FALSE(dir.exists("nodir"));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"plain.txt", "sub"}));
}

TEST_F(FileFailures, AFolderOpenedAsAFileIsAnAccessError) {
  std::filesystem::create_directory(dir / "Folder");
  for (const char* name : {"folder", "Folder", "."}) {
    EXPECT_EQ(raisedNumber([&] { InputFile::open(name); }), err::PathFileAccessError) << name;
  }
  for (const OutputNaming naming : kNamings) {
    EXPECT_EQ(raisedNumber([&] { writerTo("Folder", naming); }), err::PathFileAccessError);
  }
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"Folder"}));
}

TEST_F(FileFailures, AReadOnlyFileCannotBeReplaced) {
  dir.write("ro.txt", "precious\r\n");
  makeReadOnly(dir / "ro.txt");
  for (const OutputNaming naming : kNamings) {
    EXPECT_EQ(raisedNumber([&] { writerTo("ro.txt", naming); }), err::PathFileAccessError);
  }
  EXPECT_EQ(dir.read("ro.txt"), "precious\r\n");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"ro.txt"}));
  EXPECT_EQ(InputFile::open("RO.TXT").readBlock(), "precious\r\n");  // reading is allowed
}

// A name is never a pattern: a wildcard anywhere in it is a bad name, even
// when an entry of the folder would match it.
TEST_F(FileFailures, NamesWithWildcardsOrDrivesCannotBeOpened) {
  dir.write("a1.txt", "");
  std::filesystem::create_directory(dir / "sub");
  for (const char* name : {"*.TXT", "a?.txt", "a*", "*", "s*/a1.txt", "sub/*.txt", "?ub\\x.txt", "COM1:"}) {
    EXPECT_EQ(raisedNumber([&] { InputFile::open(name); }), err::BadFileName) << name;
  }
  for (const char* name : {"C:temp.txt", "a:\\x.txt", "z:"}) {
    EXPECT_EQ(raisedNumber([&] { InputFile::open(name); }), err::DeviceUnavailable) << name;
  }
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"a1.txt", "sub"}));
}

// Runs `body` in a child process limited to `fileSize` bytes per file and
// `openFiles` descriptors; the child's exit status is the error number raised.
template <class Body>
[[noreturn]] void runLimited(Body& body, rlim_t fileSize, rlim_t openFiles) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit size{fileSize, fileSize};
  const rlimit files{openFiles, openFiles};
  if (::setrlimit(RLIMIT_FSIZE, &size) != 0 ||
      (openFiles != RLIM_INFINITY && ::setrlimit(RLIMIT_NOFILE, &files) != 0)) {
    std::_Exit(1);
  }
  std::_Exit(raisedNumber(body));
}

template <class Body>
void expectInLimitedChild(Body body, int expectedNumber, rlim_t fileSize, rlim_t openFiles = RLIM_INFINITY) {
  EXPECT_EXIT(runLimited(body, fileSize, openFiles), ::testing::ExitedWithCode(expectedNumber), "");
}

// An output written where it is, as a descriptor of the run is.
LineWriter writerInPlace(const char* name) {
  return LineWriter(OutputFile(HostFile(::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), name)));
}

// A write that the disk takes only in part, or not at all, is 61 "Disk
// full": an output that replaces a file is discarded, the old file kept,
// and one written in place holds what the host took.
TEST_F(FileFailures, AWriteTheDiskTakesOnlyPartlyIsDiskFull) {
  const std::string line(1000, 'x');
  dir.write("out.txt", "old");
  for (const rlim_t limit : {rlim_t{100000}, rlim_t{65536}, rlim_t{10}}) {
    SCOPED_TRACE(limit);
    expectInLimitedChild(
        [&] {
          LineWriter writer = writerTo("out.txt");
          for (int i = 0; i < 200; ++i) writer.writeLine(line);
          writer.commit();
        },
        err::DiskFull, limit);
    EXPECT_EQ(dir.read("out.txt"), "old");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"out.txt"}));
  }

  // The second block is taken only in part.
  expectInLimitedChild(
      [&] {
        LineWriter writer = writerInPlace("in-place.txt");
        for (int i = 0; i < 200; ++i) writer.writeLine(line);
      },
      err::DiskFull, 100000);
  EXPECT_EQ(std::filesystem::file_size(dir / "in-place.txt"), 100000u);
  // The commit writes out what waits: too much for the disk.
  expectInLimitedChild(
      [&] {
        LineWriter writer = writerInPlace("in-place.txt");
        writer.writeLine("more than ten bytes");
        writer.commit();
      },
      err::DiskFull, 10);
  EXPECT_EQ(dir.read("in-place.txt"), "more than ");
}

TEST_F(FileFailures, AFullDeviceIsDiskFull) {
  for (const char* name : {"/dev/full", "/dev/../dev/full"}) {
    LineWriter buffered = writerTo(name, OutputNaming::Named);
    buffered.writeLine("buffered");
    EXPECT_EQ(raisedNumber([&] { buffered.commit(); }), err::DiskFull);

    LineWriter large = writerTo(name, OutputNaming::Named);
    EXPECT_EQ(raisedNumber([&] { large.writeLine(std::string(70000, 'x')); }), err::DiskFull);
  }
}

TEST_F(FileFailures, NoFreeHandleIsTooManyFiles) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer runtime needs a free descriptor of its own to check the
  // type of the error thrown once none is left; the plain build runs this.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  dir.write("in.txt", "x\r\n");
  expectInLimitedChild(
      [] {
        std::vector<InputFile> inputs;
        for (int k = 0; k < 255; ++k) inputs.push_back(InputFile::open("in.txt"));
      },
      err::TooManyFiles, RLIM_INFINITY, 24);
  expectInLimitedChild(
      [] {
        std::vector<LineWriter> outputs;
        for (int k = 0; k < 255; ++k) outputs.push_back(writerTo("new" + std::to_string(k)));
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
  EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
  HostFile moved = std::move(file);
  EXPECT_FALSE(file.isOpen());  // NOLINT(bugprone-use-after-move): a moved-from file is empty
  EXPECT_EQ(moved.descriptor(), descriptor);
  EXPECT_EQ(moved.close(), 0);
  EXPECT_EQ(moved.close(), 0);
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
  writing.close();
  reader.join();
  EXPECT_EQ(arrived, bytes);

  // A pipe that does not block takes what fits, then says EAGAIN.
  ASSERT_EQ(::pipe(ends), 0);
  reading = HostFile(ends[0]);
  writing = HostFile(ends[1]);
  ASSERT_EQ(::fcntl(writing.descriptor(), F_SETFL, O_NONBLOCK), 0);
  EXPECT_EQ(writeAll(writing.descriptor(), bytes, &written), EAGAIN);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, bytes.size());

  // Nobody reading: EPIPE (the program ignores SIGPIPE, as here).
  reading.close();
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(writeAll(writing.descriptor(), "x"), EPIPE);
  ::signal(SIGPIPE, previous);
  EXPECT_EQ(writeAll(-1, "x"), EBADF);
}

}  // namespace
}  // namespace wordswap
