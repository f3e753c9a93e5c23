/*
 * Moves whole files between the commands and the system, and turns each failure into a complaint
 * on standard error plus an empty or false result. An output name is resolved once into an
 * OutputTarget; isInput compares that target with the input, and writeTable later opens, fills and
 * commits the same one. System errors travel through errno, which systemError reads, so code that
 * receives an error number as a value or in an exception stores it there first.
 */
#include "tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/script_messages.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"
#include "runtime/files/input_file.h"

namespace wordswap::tool {
namespace {

constexpr std::string_view kStandardStream = "-";

// The complaint about a target that is not written; "" for one that may be.
std::string refusalOf(const OutputTarget& target) {
  // Kinds that fall to the default may be written; the empty text tells writeTable to go on.
  switch (target.kind) {
    case OutputKind::Folder:
      return "is a folder, not a file";
    case OutputKind::ReadOnly:
      return "is read-only; it is left as it is";
    case OutputKind::DanglingLink:
      return "is a symbolic link to " + target.path + ", which does not exist; nothing is written";
    case OutputKind::Unreachable:
      return std::string("cannot write: ") + std::strerror(target.error);
    default:
      return {};
  }
}

}  // namespace

void complain(std::string_view message) {
  std::string line = "wordswap-table: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void complainAbout(std::string_view file, std::string_view message) {
  std::string line(file);
  line += ": ";
  line += message;
  complain(line);
}

// The caller must leave errno as the failed call set it, or set it just before, because its text
// is looked up here.
std::string systemError(std::string_view file, std::string_view what) {
  std::string message(file);
  message += ": ";
  if (!what.empty()) {
    message += what;
    message += ": ";
  }
  message += std::strerror(errno);
  return message;
}

std::optional<std::string> readFile(const std::string& name, std::size_t limit, std::size_t& size) {
  const std::string shown = shownInput(name);
  HostFile opened;
  if (name != kStandardStream) {
    int openError = 0;
    opened = openHostFile(name, O_RDONLY, openError);
    if (!opened.isOpen()) {
      errno = openError;
      complain(systemError(shown));
      return std::nullopt;
    }
  }
  const int fd = opened.isOpen() ? opened.descriptor() : STDIN_FILENO;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    complainAbout(shown, "is a folder, not a file");
    return std::nullopt;
  }
  // One byte beyond the limit shows that there is more. With a limit of 1048576, a longer pipe
  // gives 1048577 bytes, so `size` exceeds the limit although the returned bytes are cut to it.
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = readSome(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      complain(systemError(shown));
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // Standard input may be a file read from the middle: what is left of it.
  size = S_ISREG(info.st_mode) && name != kStandardStream ? std::max(got, static_cast<std::size_t>(info.st_size)) : got;
  bytes.resize(std::min(got, limit));
  return bytes;
}

OutputTarget outputTarget(const std::string& name) {
  if (name == kStandardStream) return descriptorTarget(STDOUT_FILENO, name);
  return findOutputTarget(name, OutputNaming::Named);
}

bool writeTable(const OutputTarget& target, std::string_view bytes) {
  const std::string shown = shownOutput(target.named);
  if (target.named.ends_with('/')) {
    complainAbout(shown, "names a folder, not a file");
    return false;
  }
  if (const std::string refusal = refusalOf(target); !refusal.empty()) {
    complainAbout(shown, refusal);
    return false;
  }
  OutputFile output;
  try {
    output = OutputFile::open(target);
  } catch (const RunError& error) {
    errno = error.errnoValue();
    // Targets written where they are have no temporary file, so the complaint must tell the two
    // failures apart.
    complain(systemError(shown, target.kind == OutputKind::InPlace || target.kind == OutputKind::Descriptor
                                    ? "cannot open it for writing"
                                    : "cannot create a temporary file next to it"));
    return false;
  }
  // Zero means that all bytes were written; any other value is the error number.
  if (const int error = writeAll(output.descriptor(), bytes)) {
    errno = error;
    complain(systemError(shown, "cannot write"));
    return false;  // the new file, if any, goes with `output`
  }
  try {
    // The tool's last act: a signal from the rename on waits for the exit.
    output.commit({.flushNew = true, .endsRun = true});
  } catch (const RunError& error) {
    errno = error.errnoValue();
    complain(systemError(shown, "cannot write"));
    return false;
  }
  return true;
}

bool writeOutput(std::string_view bytes) {
  // fwrite may only fill the stream's buffer, so a full disk may not show until the flush.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    complain(systemError("standard output", "cannot write"));
    return false;
  }
  return true;
}

bool isInput(const std::string& input, const OutputTarget& output) {
  const std::optional<FileIdentity> written = output.identity();
  // An output without an identity matches no input; the test of `written` comes first because two
  // empty optionals would compare equal.
  return written && (input == kStandardStream ? identityOfStandardInput() : identityOfPath(input)) == written;
}

}  // namespace wordswap::tool
