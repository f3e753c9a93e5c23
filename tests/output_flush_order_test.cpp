// The order of a whole run's system calls: an output that replaces a file is flushed after its last write and before its rename; new ones are flushed before the exit.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/table_fixture.h"
#include "support/transcripts.h"
#include "tables/table_text.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;

bool isOpen(const SystemCall& call) {
#ifdef SYS_open
  if (call.number == SYS_open) return true;
#endif
#ifdef SYS_openat2
  if (call.number == SYS_openat2) return true;
#endif
  return call.number == SYS_openat;
}

// An open that creates its file only if none is there (the hidden file an
// output is written to before it takes its name).
bool isExclusiveCreate(const SystemCall& call) {
  constexpr std::uint64_t kExclusive = O_CREAT | O_EXCL;
#ifdef SYS_open
  if (call.number == SYS_open) return (call.args[1] & kExclusive) == kExclusive;
#endif
  return call.number == SYS_openat && (call.args[2] & kExclusive) == kExclusive;
}

bool isRename(const SystemCall& call) {
#ifdef SYS_rename
  if (call.number == SYS_rename) return true;
#endif
  return call.number == SYS_renameat || call.number == SYS_renameat2;
}

bool isWriteTo(const SystemCall& call, std::uint64_t descriptor) {
  const bool write = call.number == SYS_write || call.number == SYS_pwrite64 || call.number == SYS_writev ||
                     call.number == SYS_pwritev || call.number == SYS_pwritev2;
  return write && call.args[0] == descriptor;
}

// An fsync or fdatasync of the descriptor that succeeded.
bool isFlushOf(const SystemCall& call, std::uint64_t descriptor) {
  return (call.number == SYS_fsync || call.number == SYS_fdatasync) && call.args[0] == descriptor && call.returned &&
         call.result == 0;
}

bool isCloseOf(const SystemCall& call, std::uint64_t descriptor) {
  return call.number == SYS_close && call.args[0] == descriptor;
}

// The file that path argument `which` of `call` names, for a run in
// `folder`; empty when it is relative to a folder descriptor other than the
// working folder's (AT_FDCWD), which the calls of the *at family take just
// before each of their paths.
fs::path fileNamed(const SystemCall& call, std::size_t which, const fs::path& folder) {
  const fs::path named = call.paths.at(which);
  if (named.is_absolute()) return named.lexically_normal();
  bool atFolder = call.number == SYS_openat || call.number == SYS_renameat || call.number == SYS_renameat2;
#ifdef SYS_openat2
  atFolder = atFolder || call.number == SYS_openat2;
#endif
  if (atFolder && static_cast<int>(call.args[which * 2]) != AT_FDCWD) return {};
  return (folder / named).lexically_normal();
}

// The device of the file system that holds `path`, if it can be found.
std::optional<dev_t> deviceOf(const fs::path& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
  return status.st_dev;
}

// Whether the call at `at` flushes the whole file system that holds
// `output` and succeeded: sync, or syncfs of a descriptor opened on a file
// of that file system.
bool flushesFileSystemOf(const std::vector<SystemCall>& calls, std::size_t at, const fs::path& output,
                         const fs::path& folder) {
  const SystemCall& call = calls[at];
  if (!call.returned || call.result != 0) return false;
  if (call.number == SYS_sync) return true;
  if (call.number != SYS_syncfs) return false;
  for (std::size_t k = at; k-- > 0;) {
    if (isOpen(calls[k]) && calls[k].returned && calls[k].result == static_cast<std::int64_t>(call.args[0])) {
      const std::optional<dev_t> device = deviceOf(fileNamed(calls[k], 0, folder));
      return device && device == deviceOf(output);
    }
  }
  return false;
}

// When an output must be on the disk.
enum class Flush {
  BeforeRename,  // its own file flushed after its last write, before the rename that gives it its name
  BeforeExit,    // that, or the file system flushed after the rename, before the run exits
};

// What is wrong with the flush of `output` (a path from the folder of the
// run) in the calls a run in `folder` made; empty when nothing is.
std::string flushFault(const std::vector<SystemCall>& calls, const fs::path& folder, const std::string& output,
                       Flush flush) {
  const fs::path target = (folder / output).lexically_normal();
  std::optional<std::size_t> rename;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (isRename(calls[k]) && fileNamed(calls[k], 1, folder) == target) {
      if (rename) return "renamed onto twice";
      rename = k;
    }
  }
  if (!rename || calls[*rename].result != 0) return "no rename onto it succeeded";
  const fs::path hidden = fileNamed(calls[*rename], 0, folder);
  std::optional<std::size_t> open;
  for (std::size_t k = 0; k < *rename; ++k) {
    if (isExclusiveCreate(calls[k]) && calls[k].result >= 0 && fileNamed(calls[k], 0, folder) == hidden) open = k;
  }
  if (!open) return "what was renamed onto it, " + hidden.string() + ", was not created by an exclusive open";
  const auto descriptor = static_cast<std::uint64_t>(calls[*open].result);
  std::size_t close = *open + 1;
  while (close < calls.size() && !isCloseOf(calls[close], descriptor)) ++close;
  std::optional<std::size_t> lastWrite;
  for (std::size_t k = *open + 1; k < close; ++k) {
    if (isWriteTo(calls[k], descriptor)) lastWrite = k;
  }
  if (!lastWrite) return "nothing written to " + hidden.string();
  std::optional<std::size_t> ownFlush;
  for (std::size_t k = *lastWrite + 1; k < close && !ownFlush; ++k) {
    if (isFlushOf(calls[k], descriptor)) ownFlush = k;
  }
  if (ownFlush && (*ownFlush < *rename || flush == Flush::BeforeExit)) return "";
  if (flush == Flush::BeforeRename) {
    return ownFlush ? "flushed only after its rename" : "its file not flushed after its last write";
  }
  for (std::size_t k = std::max(*rename, *lastWrite) + 1; k < calls.size(); ++k) {
    if (flushesFileSystemOf(calls, k, target, folder)) return "";
  }
  return "neither its file nor its file system flushed after its last write and rename";
}

// The calls that make, write, flush, name and close files, and the exit,
// one a line, for a failure's message.
std::string fileCalls(const std::vector<SystemCall>& calls) {
  std::ostringstream lines;
  for (const SystemCall& call : calls) {
    const char* name = call.number == SYS_write        ? "write"
                       : call.number == SYS_fsync      ? "fsync"
                       : call.number == SYS_fdatasync  ? "fdatasync"
                       : call.number == SYS_close      ? "close"
                       : call.number == SYS_syncfs     ? "syncfs"
                       : call.number == SYS_sync       ? "sync"
                       : call.number == SYS_exit_group ? "exit_group"
                       : isRename(call)                ? "rename"
                       : isOpen(call)                  ? "open"
                                                       : nullptr;
    if (name == nullptr && call.paths.empty()) continue;
    lines << "  " << (name != nullptr ? name : "#" + std::to_string(call.number)) << "(";
    if (call.paths.empty()) lines << call.args[0];
    for (std::size_t k = 0; k < call.paths.size(); ++k) lines << (k == 0 ? "\"" : ", \"") << call.paths[k] << '"';
    lines << ")";
    if (call.returned) lines << " = " << call.result;
    lines << "\n";
  }
  return lines.str();
}

struct Output {
  std::string name;   // from the folder of the run
  bool existsBefore;  // a file the run replaces, else none is there
  Flush flush;
};

struct Case {
  const char* what;
  bool tableTool;  // wordswap-table, else wordswap
  std::vector<std::string> args;
  std::string input;  // standard input (the dialogue's answers)
  std::vector<Output> outputs;
};

// Each run converts or builds into a scratch folder that holds programs
// A.TXT, B.TXT and C.TXT, a French table and the text of a table, plus an
// old file for each output that exists before; the run must complete, and
// every output is checked in the order of the calls it made.
TEST(OutputFlushOrder, AReplacingOutputIsFlushedBeforeItsRenameAndNewOnesBeforeTheExit) {
  const Case cases[] = {
      {"the dialogue's temp.txt, replaced", false, {"A.TXT"}, "2\r", {{"temp.txt", true, Flush::BeforeRename}}},
      {"the dialogue's temp.txt, new", false, {"A.TXT"}, "2\r", {{"temp.txt", false, Flush::BeforeRename}}},
      {"-o replacing a file", false, {"-lfr", "-o", "out.txt", "A.TXT"}, "", {{"out.txt", true, Flush::BeforeRename}}},
      {"temp.txt for scripts, replaced", false, {"-lfr", "A.TXT"}, "", {{"temp.txt", true, Flush::BeforeRename}}},
      {"-o, a new file", false, {"-lfr", "-o", "new.txt", "A.TXT"}, "", {{"new.txt", false, Flush::BeforeExit}}},
      {"-d into an empty folder",
       false,
       {"-lfr", "-d", "out", "A.TXT", "B.TXT", "C.TXT"},
       "",
       {{"out/A.TXT", false, Flush::BeforeExit},
        {"out/B.TXT", false, Flush::BeforeExit},
        {"out/C.TXT", false, Flush::BeforeExit}}},
      {"-d into a folder holding one of the outputs",
       false,
       {"-lfr", "-d", "out", "A.TXT", "B.TXT", "C.TXT"},
       "",
       {{"out/A.TXT", false, Flush::BeforeExit},
        {"out/B.TXT", true, Flush::BeforeRename},
        {"out/C.TXT", false, Flush::BeforeExit}}},
      {"the table tool's build replacing a table",
       true,
       {"build", "words.txt", "T.bin"},
       "",
       {{"T.bin", true, Flush::BeforeRename}}},
      {"the table tool's build, a new table",
       true,
       {"build", "words.txt", "T.bin"},
       "",
       {{"T.bin", false, Flush::BeforeRename}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.write("FRENCH.bin", tableFileBytes({{"Disp", "AFF"}}));
    dir.write("words.txt", formatTableText(plainTable()));
    for (const char* program : {"A", "B", "C"}) {
      dir.write(std::string(program) + ".TXT", kProgramHeader + "Disp " + program + "\r\n");
    }
    fs::create_directory(dir / "out");
    for (const Output& output : c.outputs) {
      if (output.existsBefore) dir.write(output.name, "old");
    }
    ProcessOptions options;
    options.args = c.args;
    options.input = c.input;
    options.workingDir = dir.path();
    options.recordCalls = true;
    const ProcessResult result = runProcess(c.tableTool ? WORDSWAP_TABLE_EXE : wordswapExecutable(), options);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    ASSERT_FALSE(result.calls.empty());
    EXPECT_EQ(result.calls.back().number, SYS_exit_group) << "the run's last call is its exit";
    for (const Output& output : c.outputs) {
      EXPECT_NE(dir.read(output.name), "old") << output.name;
      EXPECT_EQ(flushFault(result.calls, dir.path(), output.name, output.flush), "")
          << output.name << ", in the calls:\n"
          << fileCalls(result.calls);
    }
  }
}

}  // namespace
}  // namespace wordswap::testing
