// Every kind of output a command line can name, for wordswap's -o and the table tool's OUT, as processes in scratch folders: the bytes that arrive, what stays as it was, and what is refused.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/table_fixture.h"
#include "support/transcripts.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;

// A program that writes an output named on its command line.
struct Writer {
  std::string name;
  std::string executable;
  std::string input;  // the file it reads, in the scratch folder
  std::function<void(const ScratchDir&)> prepare;
  std::function<std::vector<std::string>(const std::string& out)> args;
  std::string bytes;     // what it writes
  int refusedStatus;     // its exit status when the output is refused
  std::string prefix;    // how its complaints begin
};

std::vector<Writer> writers() {
  const std::string table = tableFileBytes({{"Disp", "AFF"}});
  return {
      {"wordswap -o", wordswapExecutable(), "PROG.TXT",
       [table](const ScratchDir& dir) {
         dir.write("PROG.TXT", kProgramHeader + "Disp\r\n");
         dir.write("FRENCH.bin", table);
       },
       [](const std::string& out) { return std::vector<std::string>{"-lfr", "-o", out, "PROG.TXT"}; },
       kProgramHeader + "AFF\r\n", 1, "wordswap: "},
      {"wordswap-table build", WORDSWAP_TABLE_EXE, "words.txt",
       [](const ScratchDir& dir) { dir.write("words.txt", formatTableText(plainTable())); },
       [](const std::string& out) { return std::vector<std::string>{"build", "words.txt", out}; },
       encodeTable(plainTable()), 2, "wordswap-table: "},
  };
}

// Where the bytes of a run are to arrive.
enum class Arrival { Out, LinkTarget, Fifo, Pipe, AppendedLog, Nowhere };

// One kind of output: how the test makes OUT (and what it leads to) in the
// scratch folder, where the bytes arrive, and for a refused one the
// complaint of each writer after its name.
struct OutputKindCase {
  std::string kind;
  std::function<void(const ScratchDir&, const Writer&)> make;
  Arrival arrival;
  std::vector<std::string> refusals;  // by writer; empty when OUT is written
  bool needsDevices = false;
};

// A character device node of the machine's kind `minor` of major 1 (3, a
// sink; 7, a full disk) made in the scratch folder: never the machine's
// own /dev/null, which a regression would replace.
void makeDevice(const fs::path& path, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0) {
    throw std::runtime_error(std::string("mknod refused: ") + std::strerror(errno));
  }
}

const std::vector<OutputKindCase>& outputKinds() {
  static const std::vector<OutputKindCase> kinds = {
      {"a regular file", [](const ScratchDir& d, const Writer&) { d.write("OUT", "old"); }, Arrival::Out, {}},
      {"a missing file", [](const ScratchDir&, const Writer&) {}, Arrival::Out, {}},
      {"a link to a regular file",
       [](const ScratchDir& d, const Writer&) {
         d.write("T", "old");
         fs::create_symlink("T", d / "OUT");
       },
       Arrival::LinkTarget, {}},
      {"a private link to a character device",
       [](const ScratchDir& d, const Writer&) {
         makeDevice(d / "SINK", 3);
         fs::create_symlink("SINK", d / "OUT");
       },
       Arrival::Nowhere, {}, true},
      {"a link to a FIFO with a reader",
       [](const ScratchDir& d, const Writer&) {
         ASSERT_EQ(::mkfifo((d / "FIFO").c_str(), 0600), 0);
         fs::create_symlink("FIFO", d / "OUT");
       },
       Arrival::Fifo, {}},
      {"a private link to /proc/self/fd/1 on a pipe",
       [](const ScratchDir& d, const Writer&) { fs::create_symlink("/proc/self/fd/1", d / "OUT"); }, Arrival::Pipe,
       {}},
      {"a private link to /proc/self/fd/1 on a file opened for appending",
       [](const ScratchDir& d, const Writer&) { fs::create_symlink("/proc/self/fd/1", d / "OUT"); },
       Arrival::AppendedLog, {}},
      {"a FIFO with a reader",
       [](const ScratchDir& d, const Writer&) { ASSERT_EQ(::mkfifo((d / "OUT").c_str(), 0600), 0); }, Arrival::Fifo,
       {}},
      {"a character device", [](const ScratchDir& d, const Writer&) { makeDevice(d / "OUT", 3); }, Arrival::Nowhere,
       {}, true},
      {"a character device that is full", [](const ScratchDir& d, const Writer&) { makeDevice(d / "OUT", 7); },
       Arrival::Nowhere,
       {"No space left on device", "cannot write: No space left on device"}, true},
      {"a folder", [](const ScratchDir& d, const Writer&) { fs::create_directory(d / "OUT"); }, Arrival::Nowhere,
       {"Is a directory", "is a folder, not a file"}},
      {"a link to a folder",
       [](const ScratchDir& d, const Writer&) {
         fs::create_directory(d / "FOLDER");
         fs::create_symlink("FOLDER", d / "OUT");
       },
       Arrival::Nowhere, {"Is a directory", "is a folder, not a file"}},
      {"a read-only file",
       [](const ScratchDir& d, const Writer&) {
         d.write("OUT", "old");
         fs::permissions(d / "OUT", fs::perms::owner_read);
       },
       Arrival::Nowhere, {"Permission denied", "is read-only; it is left as it is"}},
      {"a dangling link", [](const ScratchDir& d, const Writer&) { fs::create_symlink("NOWHERE", d / "OUT"); },
       Arrival::Nowhere,
       {"refused as an output: it is a symbolic link to NOWHERE, which does not exist",
        "is a symbolic link to NOWHERE, which does not exist; nothing is written"}},
      {"the input by a hard link",
       [](const ScratchDir& d, const Writer& w) {
         ASSERT_EQ(::link((d / w.input).c_str(), (d / "OUT").c_str()), 0);
       },
       Arrival::Nowhere,
       {"refused as an output: it is the program file PROG.TXT",
        "is the text the table is built from; it is left as it is"}},
      {"the input by a symbolic link", [](const ScratchDir& d, const Writer& w) { fs::create_symlink(w.input, d / "OUT"); },
       Arrival::Nowhere,
       {"refused as an output: it is the program file PROG.TXT",
        "is the text the table is built from; it is left as it is"}},
  };
  return kinds;
}

// What a folder holds, every entry by its name: the regular files' bytes,
// a link's target, a node's type and device.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : namesIn(folder)) {
    const fs::path path = folder / name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    if (S_ISREG(status.st_mode)) {
      contents[name] = "file " + readFileBytes(path);
    } else if (S_ISLNK(status.st_mode)) {
      contents[name] = "link to " + fs::read_symlink(path).string();
    } else {
      contents[name] = "node " + std::to_string(status.st_mode & S_IFMT) + " " + std::to_string(status.st_rdev);
    }
  }
  return contents;
}

// Reads a FIFO for as long as a run lasts: opened for reading and writing,
// so that the run's open finds a reader at once and a run that never opens
// it leaves nothing waiting.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo) : fd_(::open(fifo.c_str(), O_RDWR | O_NONBLOCK)) {
    reader_ = std::thread([this] {
      while (!done_) drain(20);
      drain(0);
    });
  }
  ~FifoReader() {
    stop();
    ::close(fd_);
  }
  std::string stop() {
    done_ = true;
    if (reader_.joinable()) reader_.join();
    return bytes_;
  }

 private:
  void drain(int waitMs) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0) return;
    char buffer[65536];
    for (ssize_t count; (count = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      bytes_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  int fd_;
  std::atomic<bool> done_{false};
  std::string bytes_;
  std::thread reader_;
};

TEST(OutputKinds, EachKindIsWrittenInPlaceReplacedWhereItIsARegularFileOrRefused) {
  std::string skipped;
  const std::vector<Writer> all = writers();
  for (std::size_t w = 0; w < all.size(); ++w) {
    const Writer& writer = all[w];
    for (const OutputKindCase& kind : outputKinds()) {
      SCOPED_TRACE(writer.name + ", " + kind.kind);
      const ScratchDir dir;
      const ScratchDir logDir;
      writer.prepare(dir);
      try {
        kind.make(dir, writer);
      } catch (const std::runtime_error& refused) {
        ASSERT_TRUE(kind.needsDevices) << refused.what();
        skipped = refused.what();
        continue;
      }
      const std::map<std::string, std::string> before = contentsOf(dir.path());
      ProcessOptions options;
      options.args = writer.args("OUT");
      options.workingDir = dir.path();
      if (kind.arrival == Arrival::AppendedLog) {
        logDir.write("log", "log\n");
        options.outputAppendedTo = logDir / "log";
      }
      std::optional<FifoReader> reader;
      if (kind.arrival == Arrival::Fifo) reader.emplace(fs::exists(dir / "FIFO") ? dir / "FIFO" : dir / "OUT");
      const ProcessResult result = runProcess(writer.executable, options);
      const std::string fromFifo = reader ? reader->stop() : std::string();

      ASSERT_FALSE(result.timedOut);
      const bool refused = !kind.refusals.empty();
      std::map<std::string, std::string> expected = before;
      if (refused) {
        EXPECT_EQ(result.exitStatus, writer.refusedStatus);
        EXPECT_EQ(result.errors, writer.prefix + "OUT: " + kind.refusals[w] + "\n");
      } else {
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
      }
      EXPECT_EQ(result.output, kind.arrival == Arrival::Pipe ? writer.bytes : "");
      EXPECT_EQ(fromFifo, kind.arrival == Arrival::Fifo ? writer.bytes : "");
      if (kind.arrival == Arrival::AppendedLog) {
        EXPECT_EQ(logDir.read("log"), "log\n" + writer.bytes);
      }
      if (kind.arrival == Arrival::Out) expected["OUT"] = "file " + writer.bytes;
      if (kind.arrival == Arrival::LinkTarget) expected["T"] = "file " + writer.bytes;
      // Every other entry as it was: links and nodes still what they were,
      // refused files with their old bytes, and no file left behind.
      EXPECT_EQ(contentsOf(dir.path()), expected);
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the rows with device nodes were left out: " << skipped;
}

// Every output that replaces a regular file gives the new one the old one's
// permission bits and, where the run may (as root here), its owner and
// group, as sed -i does: temp.txt, -o, each output under -d, the table
// tool's OUT. A new file gets the umask's.
TEST(OutputKinds, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUmasks) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool root = ::geteuid() == 0;
  const struct {
    std::string executable;
    std::vector<std::string> args;
    std::string output;
  } runs[] = {
      {wordswapExecutable(), {"-lfr", "PROG.TXT"}, "temp.txt"},
      {wordswapExecutable(), {"-lfr", "-o", "out.txt", "PROG.TXT"}, "out.txt"},
      {wordswapExecutable(), {"-lfr", "-d", "sub", "PROG.TXT"}, "sub/PROG.TXT"},
      {WORDSWAP_TABLE_EXE, {"build", "words.txt", "T.bin"}, "T.bin"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.output);
    for (const std::optional<mode_t> mode : {std::optional<mode_t>(0600), std::optional<mode_t>(0604),
                                             std::optional<mode_t>(02640), std::optional<mode_t>()}) {
      SCOPED_TRACE(mode ? std::to_string(*mode) : "new");
      const ScratchDir dir;
      writers()[0].prepare(dir);
      writers()[1].prepare(dir);
      fs::create_directory(dir / "sub");
      const fs::path output = dir / run.output;
      if (mode) {
        dir.write(run.output, "old");
        ASSERT_EQ(::chmod(output.c_str(), *mode), 0);
        if (root) {
          ASSERT_EQ(::chown(output.c_str(), 1234, 5678), 0);
          ASSERT_EQ(::chmod(output.c_str(), *mode), 0);  // chown clears the set-group-ID bit
        }
      }
      ProcessOptions options;
      options.args = run.args;
      options.workingDir = dir.path();
      const ProcessResult result = runProcess(run.executable, options);
      EXPECT_EQ(result.exitStatus, 0) << result.errors;
      struct stat status {};
      ASSERT_EQ(::lstat(output.c_str(), &status), 0);
      EXPECT_NE(readFileBytes(output), "old");
      EXPECT_EQ(status.st_mode & 07777, mode ? *mode : 0666 & ~mask);
      if (root && mode) {
        EXPECT_EQ(status.st_uid, 1234U);
        EXPECT_EQ(status.st_gid, 5678U);
      }
    }
  }
}

// temp.txt, the name the program picks itself, is not followed: a link
// there is replaced, its target left alone; a FIFO of that name is written
// in place, in the dialogue as in a run for scripts.
TEST(OutputKinds, TempTxtReplacesALinkAndWritesAFifoInPlace) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"PROG.TXT"}, {"-lfr", "PROG.TXT"}}) {
    SCOPED_TRACE(args.size());
    const ScratchDir dir;
    writers()[0].prepare(dir);
    ProcessOptions options;
    options.args = args;
    options.input = "2\r";
    options.workingDir = dir.path();
    dir.write("T", "old");
    fs::create_symlink("T", dir / "temp.txt");
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_FALSE(fs::is_symlink(dir / "temp.txt"));
    EXPECT_EQ(dir.read("temp.txt"), writers()[0].bytes);
    EXPECT_EQ(dir.read("T"), "old");

    fs::remove(dir / "temp.txt");
    ASSERT_EQ(::mkfifo((dir / "temp.txt").c_str(), 0600), 0);
    std::optional<FifoReader> reader;
    reader.emplace(dir / "temp.txt");
    result = runProcess(wordswapExecutable(), options);
    EXPECT_EQ(reader->stop(), writers()[0].bytes);
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    struct stat status {};
    ASSERT_EQ(::lstat((dir / "temp.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"FRENCH.bin", "PROG.TXT", "T", "temp.txt"}));
  }
}

}  // namespace
}  // namespace wordswap::testing
