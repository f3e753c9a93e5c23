#include "runtime/files/channel_opening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// ENOENT on opening `path`: the file or a directory on its way is missing.
[[noreturn]] void raiseMissingFile(const HostName& name, const std::string& path) {
  struct stat status {};
  const std::string directory = name.directory.empty() ? "/" : name.directory;
  const bool directoryThere = ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  throw RunError(directoryThere ? err::FileNotFound : err::PathNotFound, ENOENT, path);
}

// An existing file that the program refuses to write, with the errno that
// an open for writing meets: a folder, or a file without a write bit
// (which the host would let a privileged user write).
[[noreturn]] void raiseRefusedWriting(const struct stat& existing, const std::string& path) {
  throw RunError(err::PathFileAccessError, S_ISDIR(existing.st_mode) ? EISDIR : EACCES, path);
}

// Whether a file counts as read-only: it has no write bit.
bool readOnlyByMode(const struct stat& status) noexcept {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

HostFile openLineInput(const HostName& name) {
  const std::string path = name.path();
  int error = 0;
  HostFile file = openHostFile(path, O_RDONLY, error);
  if (!file.isOpen()) {
    if (error == ENOENT) {
      raiseMissingFile(name, path);
    }
    raiseHostError(error, FileAction::Open, path);
  }
  return file;
}

HostFile openLineOutput(const HostName& name, Creation creation, const struct stat* existing) {
  const std::string path = name.path();
  if (existing != nullptr && S_ISREG(existing->st_mode) && readOnlyByMode(*existing)) {
    raiseRefusedWriting(*existing, path);
  }
  int error = 0;
  HostFile file = openHostFile(path, O_WRONLY, error);
  if (file.isOpen()) {
    // Emptied only now that every check has passed.
    struct stat status {};
    if (::fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(file.descriptor(), 0) != 0) {
      raiseHostError(errno, FileAction::Write, path);
    }
    return file;
  }
  if (error != ENOENT) {
    raiseHostError(error, FileAction::Open, path);
  }
  if (creation == Creation::ExistingOnly) {
    raiseMissingFile(name, path);
  }
  file = openHostFile(path, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (!file.isOpen()) {
    raiseHostError(error, FileAction::Create, path);
  }
  return file;
}

HostFile openRecordAccess(const HostName& name, Creation creation, const struct stat* existing) {
  // Records are only ever read, so the file is opened for reading alone.
  const std::string path = name.path();
  const int create = creation == Creation::CreateMissing ? O_CREAT : 0;
  int error = 0;
  HostFile file = openHostFile(path, O_RDONLY | create, error);
  if (file.isOpen()) {
    return file;
  }
  if (error == ENOENT) {
    if (creation == Creation::ExistingOnly) {
      raiseMissingFile(name, path);
    }
    throw RunError(err::PathNotFound, ENOENT, path);
  }
  raiseHostError(error, existing != nullptr ? FileAction::Open : FileAction::Create, path);
}

}  // namespace wordswap
