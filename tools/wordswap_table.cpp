// wordswap-table: dumps, builds and checks language table files for the people who keep them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/version.h"
#include "runtime/files/host_file.h"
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
    "         only once the whole table is written; what check would find\n"
    "         in it is shown on standard error\n"
    "  check  lists what would make the converter refuse the table, and the\n"
    "         entries that would damage converted programs; a FILE whose name\n"
    "         ends in .txt is read as a text, and its lines are named\n"
    "\n"
    "The text has 273 entry lines; lines beginning with # are comments. In\n"
    "a word, a backslash is written \\\\, a tab \\t, a line feed \\n, a\n"
    "carriage return \\r, and any other byte below 32, 127 or above 127\n"
    "\\xHH; every other byte stands for itself.\n"
    "\n"
    "--version prints the version.\n"
    "\n"
    "Exit status: 0 all is well, 1 check found a problem, 2 bad usage, or a\n"
    "file that cannot be read, understood or written.\n";

void complain(std::string_view message) {
  std::string line = "wordswap-table: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// A complaint about a file: its name, a colon and the message.
void complainAbout(std::string_view file, std::string_view message) {
  std::string line(file);
  line += ": ";
  line += message;
  complain(line);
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

// At most `limit` bytes of the file; `size` is the file's size (at least
// limit + 1 when there are more bytes than that).
std::optional<std::string> readFile(const std::string& name, std::size_t limit, std::size_t& size) {
  int openError = 0;
  const HostFile fd = openHostFile(name, O_RDONLY, openError);
  if (!fd.isOpen()) {
    errno = openError;
    complain(systemError(name));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.descriptor(), &info) == 0 && S_ISDIR(info.st_mode)) {
    complainAbout(name, "is a folder, not a file");
    return std::nullopt;
  }
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = readSome(fd.descriptor(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      complain(systemError(name));
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  size = S_ISREG(info.st_mode) ? std::max(got, static_cast<std::size_t>(info.st_size)) : got;
  bytes.resize(std::min(got, limit));
  return bytes;
}

// Writes every byte; false, with errno set, when that fails.
bool writeWhole(int fd, std::string_view bytes) {
  if (const int error = writeAll(fd, bytes)) {
    errno = error;
    return false;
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
    complainAbout(name, "names a folder, not a file");
    return false;
  }

  ::mode_t mode = 0;
  struct stat existing {};
  if (::stat(name.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      complainAbout(name, "is a folder, not a file");
      return false;
    }
    if ((existing.st_mode & 0222) == 0) {
      complainAbout(name, "is read-only; it is left as it is");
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
  HostFile fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.descriptor() < 0) {
    complain(systemError(name, "cannot create a temporary file next to it"));
    return false;
  }
  const bool written = ::fchmod(fd.descriptor(), mode) == 0 && writeWhole(fd.descriptor(), bytes) &&
                       ::fsync(fd.descriptor()) == 0;
  const int writeErrno = errno;
  const int closeErrno = fd.close();
  const bool closed = closeErrno == 0;
  if (!written || !closed || ::rename(temporary.c_str(), name.c_str()) != 0) {
    errno = !written ? writeErrno : !closed ? closeErrno : errno;
    complain(systemError(name, "cannot write"));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A table file as the converter would read it, and the file's size.
struct TableBytes {
  DecodedTable decoded;
  std::size_t fileSize = 0;
};

std::optional<TableBytes> readTable(const std::string& name) {
  std::size_t size = 0;
  std::optional<std::string> bytes = readFile(name, kTableFileSize, size);
  if (!bytes) {
    return std::nullopt;
  }
  return TableBytes{decodeTable(*bytes), size};
}

// A table text read whole, or nothing after a complaint.
std::optional<std::string> readTableText(const std::string& name) {
  std::size_t size = 0;
  std::optional<std::string> text = readFile(name, kMaxTextSize, size);
  if (text && size > kMaxTextSize) {
    complainAbout(name, "too large for a table text");
    return std::nullopt;
  }
  return text;
}

// A name ending in ".txt", in any letter case, names a table text.
bool namesTableText(std::string_view name) {
  constexpr std::string_view kSuffix = ".txt";
  if (name.size() < kSuffix.size()) {
    return false;
  }
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  return std::equal(end.begin(), end.end(), kSuffix.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

// What would damage converted programs, one message each; with the lines
// of a table text, a finding about one entry names the entry's line.
std::vector<std::string> findingsOf(const CommandTable& table,
                                    const std::array<std::size_t, kCommandCount>* lines) {
  const auto atLine = [&](const TableFinding& finding) {
    return lines == nullptr ? finding.message
                            : "line " + std::to_string((*lines)[finding.entry - 1]) + ": " +
                                  finding.message;
  };
  std::vector<std::string> messages;
  for (const TableFinding& finding : findControlBytes(table)) {
    messages.push_back(atLine(finding));
  }
  for (std::string& hazard : findTableHazards(table)) {
    messages.push_back(std::move(hazard));
  }
  for (const TableFinding& finding : findGuardOrderHazards(table)) {
    messages.push_back(atLine(finding));
  }
  return messages;
}

// The lines of a text that cannot be read, as "line N: message".
std::vector<std::string> textErrors(const ParsedText& parsed) {
  std::vector<std::string> messages;
  for (const TextError& error : parsed.errors) {
    messages.push_back("line " + std::to_string(error.line) + ": " + error.message);
  }
  return messages;
}

int dump(const std::string& file) {
  const std::optional<TableBytes> read = readTable(file);
  if (!read) {
    return kFailed;
  }
  if (!read->decoded.faults.empty()) {
    for (const TableFault& fault : read->decoded.faults) {
      complainAbout(file, fault.message);
    }
    return kFailed;
  }
  const std::string text = formatTableText(read->decoded.table);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    complain(systemError("standard output"));
    return kFailed;
  }
  return kAllWell;
}

// The table is built whatever check would find in it; the findings go to
// standard error first.
int build(const std::string& textFile, const std::string& tableFile) {
  const std::optional<std::string> text = readTableText(textFile);
  if (!text) {
    return kFailed;
  }
  const ParsedText parsed = parseTableText(*text);
  if (!parsed.errors.empty()) {
    for (const std::string& error : textErrors(parsed)) {
      complain(error);
    }
    return kFailed;
  }
  for (const std::string& finding : findingsOf(parsed.table, &parsed.entryLines)) {
    complainAbout(textFile, finding);
  }
  return replaceFile(tableFile, encodeTable(parsed.table)) ? kAllWell : kFailed;
}

int check(const std::string& file) {
  std::vector<std::string> problems;
  if (namesTableText(file)) {
    const std::optional<std::string> text = readTableText(file);
    if (!text) {
      return kFailed;
    }
    const ParsedText parsed = parseTableText(*text);
    problems = parsed.errors.empty() ? findingsOf(parsed.table, &parsed.entryLines)
                                     : textErrors(parsed);
  } else {
    const std::optional<TableBytes> read = readTable(file);
    if (!read) {
      return kFailed;
    }
    for (const TableFault& fault : read->decoded.faults) {
      problems.push_back(fault.message);
    }
    if (std::optional<std::string> after = findBytesAfterLastRecord(read->fileSize)) {
      problems.push_back(std::move(*after));
    }
    for (std::string& finding : findingsOf(read->decoded.table, nullptr)) {
      problems.push_back(std::move(finding));
    }
  }
  std::string report;
  for (const std::string& problem : problems) {
    report += file;
    report += ": ";
    report += problem;
    report += '\n';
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
  if (command == "--version") {
    const std::string version = "wordswap-table " + std::string(kVersion) + "\n";
    std::fwrite(version.data(), 1, version.size(), stdout);
    return std::fflush(stdout) == 0 ? kAllWell : kFailed;
  }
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
