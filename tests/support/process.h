// Test support: scratch folders, file bytes, and whole runs of the program as a child process.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap::testing {

// The signals that end a run, each removing the new file a run writes.
// SIGINT is not among them: it ends a run only where the run asks for it.
inline constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// The executables under test, as built next to the tests.
std::string wordswapExecutable();
std::filesystem::path sourceDir();

// A fresh folder under the system's temporary folder, removed (write bits
// restored first) when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// The names `folder` holds, hidden ones included.
std::set<std::string> namesIn(const std::filesystem::path& folder);

// Variables of an environment: a value sets one, nothing unsets it.
using Variables = std::map<std::string, std::optional<std::string>>;

// The variables of the table search as every run the tests start has them
// unless its options say otherwise: WORDSWAP_TABLES and XDG_DATA_HOME
// unset, HOME and XDG_DATA_DIRS under /dev/null, where no folder can be.
// A run then finds a table only in its current folder and beside its
// executable, not among the tables installed on the machine or for the
// user who runs the tests.
inline const Variables kIsolatedTableSearch = {
    {"WORDSWAP_TABLES", std::nullopt},
    {"XDG_DATA_HOME", std::nullopt},
    {"HOME", "/dev/null"},
    {"XDG_DATA_DIRS", "/dev/null"},
};

// Variables of this process's environment set or unset while the object
// lives, and put back as they were when it goes.
class ScopedVariables {
 public:
  explicit ScopedVariables(const Variables& variables);
  ~ScopedVariables();
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  Variables previous_;
};

void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);
std::string readFileBytes(const std::filesystem::path& file);

struct ProcessOptions {
  std::vector<std::string> args;       // after the program's name
  std::string input;                   // standard input, from a file
  bool closedInput = false;            // standard input closed instead
  bool closedOutput = false;           // standard output closed
  // Standard output this file, opened for appending, instead of a pipe.
  std::optional<std::filesystem::path> outputAppendedTo;
  // Standard output a pipe whose reader goes away after this many bytes
  // (0: before the run starts): later writes meet a broken pipe (SIGPIPE
  // at its default action, EPIPE where it is ignored).
  std::optional<std::size_t> brokenPipeAfter;
  std::filesystem::path workingDir;    // empty: the current folder
  std::optional<rlim_t> fileSizeLimit; // RLIMIT_FSIZE in bytes (SIGXFSZ ignored)
  std::optional<rlim_t> openFileLimit; // RLIMIT_NOFILE
  // A signal sent to the run the moment an open(2) with O_CREAT and O_EXCL
  // (the program's create of a new file beside the one it replaces) has
  // created its file, while the run stands at the end of that call, before
  // it takes another step (0: none). The run is traced from call to call up
  // to then.
  int signalAtExclusiveCreate = 0;
  // Likewise, a signal sent the moment the run's rename(2) numbered
  // `renameNumber` (from 1) has put a file in place (0: none).
  int signalAtRename = 0;
  int renameNumber = 1;
  // Every system call of the run recorded in ProcessResult::calls, in the
  // order made, from its exec to its exit (or to a signal sent above).
  // LeakSanitizer's check at the exit, which cannot run under a tracer, is
  // off for such a run.
  bool recordCalls = false;
  std::vector<int> ignoredSignals;  // ignored as the run starts, as nohup does
  // Variables of the run's environment, beside the test's own and over
  // those of kIsolatedTableSearch.
  Variables environment;
  std::chrono::milliseconds timeout{20000};
};

// One system call of a recorded run: its number (SYS_openat, SYS_write,
// ...), its six arguments as the run passed them, what it returned, and the
// strings of the arguments that name files, read from the run's memory at
// the call (open: the file; rename: from, to; unlink, mkdir: the file).
// Numbers and arguments are the host's, as strace shows them raw.
struct SystemCall {
  long number = -1;
  std::array<std::uint64_t, 6> args{};
  bool returned = false;  // false for a call that did not return (the exit)
  std::int64_t result = 0;  // the return value, or -errno
  std::vector<std::string> paths;
};

struct ProcessResult {
  int exitStatus = -1;    // the exit status, or -1 when ended by a signal
  int signal = 0;         // the signal that ended it, if any
  bool timedOut = false;  // killed after the timeout
  std::string output;     // standard output, byte for byte
  std::string errors;     // standard error
  // How many bytes of standard input the run read (or skipped): where the
  // input file stood when the run ended.
  std::size_t inputRead = 0;
  std::vector<SystemCall> calls;  // with ProcessOptions::recordCalls
};

// Runs the executable with standard input from a file and standard output
// and error through pipes.
ProcessResult runProcess(const std::string& executable, const ProcessOptions& options);

// The program started in the background, in a session of its own, with
// standard input a pipe that the test writes, standard output `outputFd`,
// in `workingDir` (empty: the current folder), the table search as
// kIsolatedTableSearch has it, and the ending signals and SIGINT at their
// default actions.
struct BackgroundRun {
  pid_t pid = -1;
  int input = -1;  // write end of the child's standard input
};
BackgroundRun startInBackground(const std::vector<std::string>& args, int outputFd,
                                const std::filesystem::path& workingDir = {});

// Whether `done` gives true within ten seconds, asked every 2 ms.
bool waitUntil(const std::function<bool()>& done);

// The exit status, minus the signal that ended the child, or -1000 after
// ten seconds (the child is then killed).
int waitForExit(pid_t pid);

}  // namespace wordswap::testing
