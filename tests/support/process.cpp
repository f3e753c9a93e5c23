#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace wordswap::testing {

namespace fs = std::filesystem;

std::string wordswapExecutable() { return WORDSWAP_EXE; }
fs::path sourceDir() { return WORDSWAP_SOURCE_DIR; }

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

ScopedVariables::ScopedVariables(const Variables& variables) {
  for (const auto& [name, value] : variables) {
    const char* old = std::getenv(name.c_str());
    previous_.emplace(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

ScopedVariables::~ScopedVariables() {
  for (const auto& [name, value] : previous_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

void writeFileBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

std::string readFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "wordswap-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  writeFileBytes(path_ / name, bytes);
}

std::string ScratchDir::read(std::string_view name) const { return readFileBytes(path_ / name); }

bool ScratchDir::exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path_ / name, ignored));
}

namespace {

// Reads both pipes until the child has closed them, or the deadline passes.
// With `outputLimit`, the output pipe is closed once that many bytes came.
bool drainPipes(int& outputFd, int errorFd, ProcessResult& result,
                std::chrono::steady_clock::time_point deadline,
                std::optional<std::size_t> outputLimit = std::nullopt) {
  pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.errors};
  int open = outputFd >= 0 ? 2 : 1;
  const auto closeOutputAtLimit = [&] {
    if (outputLimit && fds[0].fd >= 0 && result.output.size() >= *outputLimit) {
      ::close(outputFd);
      outputFd = -1;
      fds[0].fd = -1;
      --open;
    }
  };
  closeOutputAtLimit();
  char buffer[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const std::size_t room = i == 0 && outputLimit ? *outputLimit - result.output.size() : sizeof buffer;
      const ssize_t count = ::read(fds[i].fd, buffer, std::min(room, sizeof buffer));
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
        if (i == 0) closeOutputAtLimit();
      } else if (count == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

// The argument vector of `executable` run with `args`, as execv takes it:
// pointers into `words`, which gets the strings and must outlive it.
std::vector<char*> argumentVector(const std::string& executable, const std::vector<std::string>& args,
                                  std::vector<std::string>& words) {
  words.assign(1, executable);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) {
    pointers.push_back(word.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The environment of a run, as execve takes it: the test's own, the
// variables of kIsolatedTableSearch over it and `variables` over those;
// pointers into `entries`, which gets the strings and must outlive it.
std::vector<char*> environmentVector(const Variables& variables, std::vector<std::string>& entries) {
  Variables set = kIsolatedTableSearch;
  for (const auto& [name, value] : variables) set.insert_or_assign(name, value);
  entries.clear();
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    if (!set.contains(std::string(entry.substr(0, entry.find('='))))) entries.emplace_back(entry);
  }
  for (const auto& [name, value] : set) {
    if (value) entries.push_back(name + "=" + *value);
  }
  std::vector<char*> pointers;
  pointers.reserve(entries.size() + 1);
  for (std::string& entry : entries) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Whether a system call, at its entry, is an open that creates a file only
// if none is there.
bool isExclusiveCreate(const __ptrace_syscall_info& call) noexcept {
  constexpr std::uint64_t kExclusive = O_CREAT | O_EXCL;
  if (call.entry.nr == SYS_openat) {
    return (call.entry.args[2] & kExclusive) == kExclusive;
  }
#ifdef SYS_open
  if (call.entry.nr == SYS_open) {
    return (call.entry.args[1] & kExclusive) == kExclusive;
  }
#endif
  return false;
}

// Whether a system call, at its entry, gives a file another name.
bool isRename(const __ptrace_syscall_info& call) noexcept {
#ifdef SYS_rename
  if (call.entry.nr == SYS_rename) return true;
#endif
  return call.entry.nr == SYS_renameat || call.entry.nr == SYS_renameat2;
}

// The call at whose end the traced run is sent its signal.
struct SignalPoint {
  bool (*isCall)(const __ptrace_syscall_info&) noexcept;
  int number;  // the how-manieth such call that succeeds, from 1
  int signal;
};

// The positions of the arguments of a system call that name files.
std::vector<int> pathArguments(std::uint64_t number) {
  switch (number) {
#ifdef SYS_open
    case SYS_open:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
#ifdef SYS_mkdir
    case SYS_mkdir:
#endif
      return {0};
#ifdef SYS_openat2
    case SYS_openat2:
#endif
    case SYS_openat:
    case SYS_unlinkat:
    case SYS_mkdirat: return {1};
#ifdef SYS_rename
    case SYS_rename: return {0, 1};
#endif
    case SYS_renameat:
    case SYS_renameat2: return {1, 3};
    default: return {};
  }
}

// The string at `address` in the memory of `child`, up to its NUL, read a
// page at a time so that no read reaches past the page the string ends in.
std::string stringAt(pid_t child, std::uint64_t address) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::string text;
  std::vector<char> chunk(page);
  while (text.size() < PATH_MAX) {
    const std::uint64_t at = address + text.size();
    iovec local{chunk.data(), page - at % page};
    iovec remote{reinterpret_cast<void*>(at), local.iov_len};
    const ssize_t got = ::process_vm_readv(child, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    const auto size = static_cast<std::size_t>(got);
    const auto* end = static_cast<const char*>(std::memchr(chunk.data(), '\0', size));
    text.append(chunk.data(), end != nullptr ? static_cast<std::size_t>(end - chunk.data()) : size);
    if (end != nullptr) break;
  }
  return text;
}

// Traces `child`, which asked for it and stands at its exec, from system
// call to system call. Each call is added to `calls`, when given, as it is
// made. With a `point`, once its call has succeeded for the point's number
// of times, the point's signal is sent while the child stands at the end of
// that call, and the child goes on untraced. Signals meant for the child
// reach it as they come. The wait status when the child ended under the
// trace (it is then reaped), else nothing.
std::optional<int> followRun(pid_t child, std::optional<SignalPoint> point, std::vector<SystemCall>* calls) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    return std::nullopt;
  }
  if (!WIFSTOPPED(status)) {
    return status;
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  bool calling = false;
  int seen = 0;
  int passOn = 0;  // a signal the child was sent, handed on as it goes on
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, passOn) != 0) {
      return std::nullopt;
    }
    passOn = 0;
    if (::waitpid(child, &status, 0) != child) {
      return std::nullopt;
    }
    if (!WIFSTOPPED(status)) {
      return status;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // An exec's own stop carries an event; any other stop is a signal.
      passOn = status >> 16 != 0 ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0) {
      continue;
    }
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
      calling = point && point->isCall(call);
      if (calls != nullptr) {
        SystemCall& made = calls->emplace_back();
        made.number = static_cast<long>(call.entry.nr);
        std::copy(std::begin(call.entry.args), std::end(call.entry.args), made.args.begin());
        for (const int argument : pathArguments(call.entry.nr)) {
          made.paths.push_back(stringAt(child, call.entry.args[argument]));
        }
      }
    } else if (call.op == PTRACE_SYSCALL_INFO_EXIT) {
      if (calls != nullptr && !calls->empty() && !calls->back().returned) {
        calls->back().returned = true;
        calls->back().result = call.exit.rval;
      }
      if (calling && call.exit.rval >= 0 && ++seen == point->number) {
        ::kill(child, point->signal);
        ::ptrace(PTRACE_DETACH, child, nullptr, 0);
        return std::nullopt;
      }
    }
  }
}

// The variables a run is given over the test's own: those of its options,
// and for a recorded run LeakSanitizer's exit check off (it traces the run
// from a thread of its own, which a run traced already cannot have).
Variables runVariables(const ProcessOptions& options) {
  Variables variables = options.environment;
  if (options.recordCalls) {
    const auto given = variables.find("ASAN_OPTIONS");
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string value = given != variables.end() ? given->second.value_or("") : inherited != nullptr ? inherited : "";
    variables.insert_or_assign("ASAN_OPTIONS", value + (value.empty() ? "" : ":") + "detect_leaks=0");
  }
  return variables;
}

}  // namespace

ProcessResult runProcess(const std::string& executable, const ProcessOptions& options) {
  ScratchDir streams;
  const fs::path inputFile = streams / "stdin";
  writeFileBytes(inputFile, options.input);

  std::vector<std::string> argv;
  std::vector<char*> argvPointers = argumentVector(executable, options.args, argv);
  // The environment, made before the fork.
  std::vector<std::string> variables;
  std::vector<char*> environmentPointers = environmentVector(runVariables(options), variables);

  // Standard input is a file the child shares with this process, which
  // sees where the child left it.
  const int input = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) {
    throw std::runtime_error("cannot open " + inputFile.string());
  }
  // Standard output and error go through pipes, which no file-size limit
  // of the child touches.
  int outputPipe[2];
  int errorPipe[2];
  if (::pipe2(outputPipe, O_CLOEXEC) != 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (options.brokenPipeAfter == 0) {  // gone before the run starts
    ::close(outputPipe[0]);
    outputPipe[0] = -1;
  }

  std::optional<SignalPoint> point;
  if (options.signalAtExclusiveCreate != 0) {
    point = SignalPoint{isExclusiveCreate, 1, options.signalAtExclusiveCreate};
  } else if (options.signalAtRename != 0) {
    point = SignalPoint{isRename, options.renameNumber, options.signalAtRename};
  }
  const bool traced = point || options.recordCalls;

  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    ::dup2(input, STDIN_FILENO);
    ::dup2(outputPipe[1], STDOUT_FILENO);
    ::dup2(errorPipe[1], STDERR_FILENO);
    if (options.closedInput) {
      ::close(STDIN_FILENO);
    }
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts a program, whatever the tests do
    for (const int signalNumber : options.ignoredSignals) {
      ::signal(signalNumber, SIG_IGN);
    }
    if (options.closedOutput) {
      ::close(STDOUT_FILENO);
    }
    if (options.outputAppendedTo) {
      const int out = ::open(options.outputAppendedTo->c_str(), O_WRONLY | O_APPEND);
      if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(126);
      ::close(out);
    }
    ::setsid();  // no controlling terminal: the run sees only its redirected streams
    if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) {
      ::_exit(126);
    }
    if (options.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.openFileLimit) {
      const rlimit limit{*options.openFileLimit, *options.openFileLimit};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (traced) {
      ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    }
    ::execve(executable.c_str(), argvPointers.data(), environmentPointers.data());
    ::_exit(127);
  }
  ::close(outputPipe[1]);
  ::close(errorPipe[1]);

  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool drained = false;
  std::optional<int> endedUnderTrace;
  if (traced) {
    // The pipes are read while this thread, the tracer, follows the run, so
    // that no output waits on a full pipe; a run still going at the deadline
    // is killed, which ends the trace.
    std::thread reader([&] {
      drained = drainPipes(outputPipe[0], errorPipe[0], result, deadline, options.brokenPipeAfter);
      if (!drained) ::kill(child, SIGKILL);
    });
    endedUnderTrace = followRun(child, point, options.recordCalls ? &result.calls : nullptr);
    reader.join();
  } else {
    drained = drainPipes(outputPipe[0], errorPipe[0], result, deadline, options.brokenPipeAfter);
  }
  if (outputPipe[0] >= 0) ::close(outputPipe[0]);
  ::close(errorPipe[0]);
  int status = 0;
  if (endedUnderTrace) {
    status = *endedUnderTrace;
    result.timedOut = !drained;
  } else {
    for (;;) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) {
        break;
      }
      if (!drained || std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        result.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  const off_t inputPlace = ::lseek(input, 0, SEEK_CUR);
  result.inputRead = inputPlace < 0 ? 0 : static_cast<std::size_t>(inputPlace);
  ::close(input);
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

BackgroundRun startInBackground(const std::vector<std::string>& args, int outputFd, const fs::path& workingDir) {
  int inputPipe[2];
  if (::pipe(inputPipe) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  std::vector<std::string> argv;
  std::vector<char*> pointers = argumentVector(wordswapExecutable(), args, argv);
  std::vector<std::string> variables;
  std::vector<char*> environmentPointers = environmentVector({}, variables);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(inputPipe[0], STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::close(inputPipe[0]);
    ::close(inputPipe[1]);
    ::setsid();
    for (const int signalNumber : kEndingSignals) {
      ::signal(signalNumber, SIG_DFL);
    }
    ::signal(SIGINT, SIG_DFL);
    if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) {
      ::_exit(127);
    }
    ::execve(pointers[0], pointers.data(), environmentPointers.data());
    ::_exit(127);
  }
  ::close(inputPipe[0]);
  return {pid, inputPipe[1]};
}

bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int waitForExit(pid_t pid) {
  int status = 0;
  if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1000;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace wordswap::testing
