#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

ProcessResult runProcess(const std::string& executable, const ProcessOptions& options) {
  ScratchDir streams;
  const fs::path inputFile = streams / "stdin";
  const fs::path outputFile = streams / "stdout";
  const fs::path errorFile = streams / "stderr";
  writeFileBytes(inputFile, options.input);

  std::vector<std::string> argv{executable};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::vector<char*> argvPointers;
  for (auto& arg : argv) {
    argvPointers.push_back(arg.data());
  }
  argvPointers.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    const int in = ::open(inputFile.c_str(), O_RDONLY);
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errs = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || errs < 0) {
      ::_exit(126);
    }
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(errs, STDERR_FILENO);
    ::close(in);
    ::close(out);
    ::close(errs);
    if (options.closedInput) {
      ::close(STDIN_FILENO);
    }
    if (options.closedOutput) {
      ::close(STDOUT_FILENO);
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
    ::execv(executable.c_str(), argvPointers.data());
    ::_exit(127);
  }

  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  result.output = readFileBytes(outputFile);
  result.errors = readFileBytes(errorFile);
  return result;
}

}  // namespace wordswap::testing
