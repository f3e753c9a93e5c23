// wordswap-table: dumps, builds and checks language table files for the people who keep them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/table_file.h"

namespace {

using namespace wordswap;

constexpr int kAllWell = 0;
constexpr int kProblemsFound = 1;
constexpr int kFailed = 2;

// A table text is at most 273 lines of two words of 126 bytes written as
// "\xHH" each; anything far larger is not a table text.
constexpr std::size_t kMaxTextSize = std::size_t{1} << 20;

constexpr std::string_view kSynopsis =
    "Usage: wordswap-table dump FILE\n"
    "       wordswap-table build TEXT FILE\n"
    "       wordswap-table check FILE\n";

constexpr std::string_view kDetails =
    "\n"
    "  dump   prints the 273 entries of a table file as text: one line each,\n"
    "         the English word, a tab, the foreign word\n"
    "  build  writes a table file from such a text; the file is replaced\n"
    "         only once the whole table is written\n"
    "  check  lists what would make the converter refuse the table, and the\n"
    "         entries that would damage converted programs\n"
    "\n"
    "The text has 273 entry lines; lines beginning with # are comments. In\n"
    "a word, a backslash is written \\\\, a tab \\t, a line feed \\n, a\n"
    "carriage return \\r, and any other byte below 32, 127 or above 127\n"
    "\\xHH; every other byte stands for itself.\n"
    "\n"
    "Exit status: 0 all is well, 1 check found a problem, 2 bad usage, or a\n"
    "file that cannot be read, understood or written.\n";

void complain(std::string_view message) {
  std::string line = "wordswap-table: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string systemError(std::string_view file, std::string_view what = "") {
  std::string message(file);
  message += ": ";
  if (!what.empty()) {
    message += what;
    message += ": ";
  }
  message += std::strerror(errno);
  return message;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const noexcept { return fd_; }
  int release() noexcept { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// At most `limit` bytes of the file; `tooLarge` tells whether there are more.
std::optional<std::string> readFile(const std::string& name, std::size_t limit, bool& tooLarge) {
  const Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    complain(systemError(name));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    complain(name + ": is a folder, not a file");
    return std::nullopt;
  }
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      complain(systemError(name));
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  tooLarge = got > limit;
  bytes.resize(std::min(got, limit));
  return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = EIO;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Keeps the interrupt signals from ending the tool between creating the
// temporary file and renaming it; they arrive once the object goes.
class SignalsHeld {
 public:
  SignalsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Writes the file whole or not at all: the bytes go into a temporary file
// in the same folder, which then replaces the file by its name. A read-only
// file is not replaced.
bool replaceFile(const std::string& name, std::string_view bytes) {
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) {
    complain(name + ": names a folder, not a file");
    return false;
  }

  ::mode_t mode = 0;
  struct stat existing {};
  if (::stat(name.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      complain(name + ": is a folder, not a file");
      return false;
    }
    if ((existing.st_mode & 0222) == 0) {
      complain(name + ": is read-only; it is left as it is");
      return false;
    }
    mode = existing.st_mode & 07777;
  } else {
    const ::mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  const SignalsHeld held;
  std::string temporary = folder + "." + base + ".XXXXXX";
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    complain(systemError(name, "cannot create a temporary file next to it"));
    return false;
  }
  const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) &&
                       ::fsync(fd.get()) == 0;
  const int writeErrno = errno;
  const bool closed = ::close(fd.release()) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), name.c_str()) != 0) {
    if (!written) {
      errno = writeErrno;
    }
    complain(systemError(name, "cannot write"));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Reads a table file as the converter would; the faults on failure.
std::optional<DecodedTable> readTable(const std::string& name) {
  bool tooLarge = false;
  std::optional<std::string> bytes = readFile(name, kTableFileSize, tooLarge);
  if (!bytes) {
    return std::nullopt;
  }
  return decodeTable(*bytes);
}

int dump(const std::string& file) {
  const std::optional<DecodedTable> decoded = readTable(file);
  if (!decoded) {
    return kFailed;
  }
  if (!decoded->faults.empty()) {
    for (const TableFault& fault : decoded->faults) {
      complain(file + ": " + fault.message);
    }
    return kFailed;
  }
  const std::string text = formatTableText(decoded->table);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    complain(systemError("standard output"));
    return kFailed;
  }
  return kAllWell;
}

int build(const std::string& textFile, const std::string& tableFile) {
  bool tooLarge = false;
  const std::optional<std::string> text = readFile(textFile, kMaxTextSize, tooLarge);
  if (!text) {
    return kFailed;
  }
  if (tooLarge) {
    complain(textFile + ": too large for a table text");
    return kFailed;
  }
  const ParsedText parsed = parseTableText(*text);
  if (!parsed.errors.empty()) {
    for (const TextError& error : parsed.errors) {
      complain("line " + std::to_string(error.line) + ": " + error.message);
    }
    return kFailed;
  }
  return replaceFile(tableFile, encodeTable(parsed.table)) ? kAllWell : kFailed;
}

int check(const std::string& file) {
  const std::optional<DecodedTable> decoded = readTable(file);
  if (!decoded) {
    return kFailed;
  }
  std::string report;
  for (const TableFault& fault : decoded->faults) {
    report += file + ": " + fault.message + "\n";
  }
  for (const std::string& hazard : findTableHazards(decoded->table)) {
    report += file + ": " + hazard + "\n";
  }
  const bool clean = report.empty();
  if (clean) {
    report = file + ": 273 entries, no problems found\n";
  }
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
      std::fflush(stdout) != 0) {
    complain(systemError("standard output"));
    return kFailed;
  }
  return clean ? kAllWell : kProblemsFound;
}

int usageError(std::string_view message) {
  complain(message);
  std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), stderr);
  std::fputs("Run \"wordswap-table --help\" for more.\n", stderr);
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (args.empty()) {
    return usageError("no command given");
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), stdout);
    std::fwrite(kDetails.data(), 1, kDetails.size(), stdout);
    return std::fflush(stdout) == 0 ? kAllWell : kFailed;
  }
  const std::size_t operands = args.size() - 1;
  if (command == "dump" && operands == 1) {
    return dump(args[1]);
  }
  if (command == "build" && operands == 2) {
    return build(args[1], args[2]);
  }
  if (command == "check" && operands == 1) {
    return check(args[1]);
  }
  if (command == "dump" || command == "build" || command == "check") {
    return usageError(command + ": wrong number of arguments");
  }
  return usageError("unknown command \"" + command + "\"");
}
