/*
 * Turns a name or standard input into an open descriptor and hands out its bytes in blocks. A name
 * is resolved to a host path, opened, then checked not to be a folder; standard input skips the
 * resolving but passes the same check. Failures leave as RunError, except in the identity query,
 * which answers with nothing.
 */
#include "runtime/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// ENOENT on opening `path`: the file or a folder on its way is missing.
[[noreturn]] void raiseMissingFile(const HostName& name, const std::string& path) {
  struct stat status {};
  // stat fails on an empty path, so without "/" a missing file in the root would be reported as
  // PathNotFound.
  const std::string directory = name.directory.empty() ? "/" : name.directory;
  const bool directoryThere = ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  throw RunError(directoryThere ? err::FileNotFound : err::PathNotFound, ENOENT, path);
}

// Raises 75 for an opened file that is a folder, as reading it would find.
void refuseFolder(const HostFile& file) {
  // open(2) with O_RDONLY succeeds on a folder, so the descriptor itself has to be asked.
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0) {
    raiseHostError(errno, FileAction::Open, file.path());
  }
  if (S_ISDIR(status.st_mode)) {
    throw RunError(err::PathFileAccessError, EISDIR, file.path());
  }
}

}  // namespace

HostFile openForReading(std::string_view name, NameRule rule) {
  if (name.empty()) {
    throw RunError(err::BadFileNameOrNumber);
  }
  const HostName resolved = hostNameFor(name, rule);
  const std::string path = resolved.path();
  int error = 0;
  HostFile file = openHostFile(path, O_RDONLY, error);
  if (!file.isOpen()) {
    if (error == ENOENT) {
      raiseMissingFile(resolved, path);
    }
    raiseHostError(error, FileAction::Open, path);
  }
  refuseFolder(file);
  return file;
}

InputFile InputFile::open(std::string_view name, NameRule rule) {
  InputFile input;
  input.file_ = openForReading(name, rule);
  return input;
}

std::optional<FileIdentity> identityOfStandardInput() noexcept {
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return identityOf(status);
}

InputFile InputFile::standardInput() {
  InputFile input;
  const std::string name = "-";
  // The lower bound 3 keeps the copy off descriptors 0 to 2 even when one is closed. The copy
  // shares its read position with the stream.
  const int descriptor = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (descriptor < 0) {
    raiseHostError(errno, FileAction::Open, name);
  }
  // Owned before the check, so a throw there closes the copy.
  input.file_ = HostFile(descriptor, name);
  refuseFolder(input.file_);
  return input;
}

std::string_view InputFile::readBlock() {
  const ssize_t count = readSome(file_.descriptor(), buffer_.data(), buffer_.size());
  if (count < 0) {
    raiseHostError(errno, FileAction::Read, file_.path());
  }
  return {buffer_.data(), static_cast<std::size_t>(count)};
}

}  // namespace wordswap
