#include "runtime/files/channel_opening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// ENOENT on opening: the file or a directory on its way is missing.
int missingFileError(const HostName& name) noexcept {
  struct stat status {};
  const std::string directory = name.directory.empty() ? "/" : name.directory;
  if (::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return err::FileNotFound;
  }
  return err::PathNotFound;
}

bool refusedAccess(int error) noexcept {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EISDIR;
}

}  // namespace

bool readOnlyByMode(const struct stat& status) noexcept {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

HostFile openLineInput(const HostName& name) {
  int error = 0;
  HostFile file = openHostFile(name.path(), O_RDONLY, error);
  if (!file.isOpen()) {
    throw RunError(error == ENOENT ? missingFileError(name) : errorNumberForErrno(error, FileAction::Open));
  }
  return file;
}

HostFile openLineOutput(const HostName& name, Creation creation, const struct stat* existing) {
  if (existing != nullptr && S_ISREG(existing->st_mode) && readOnlyByMode(*existing)) {
    throw RunError(err::PathFileAccessError);
  }
  const std::string path = name.path();
  int error = 0;
  HostFile file = openHostFile(path, O_WRONLY, error);
  if (file.isOpen()) {
    // Emptied only now that every check has passed.
    struct stat status {};
    if (::fstat(file.descriptor(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(file.descriptor(), 0) != 0) {
      raiseHostError(errno, FileAction::Write);
    }
    return file;
  }
  if (error != ENOENT) {
    raiseHostError(error, FileAction::Open);
  }
  if (creation == Creation::ExistingOnly) {
    throw RunError(missingFileError(name));
  }
  file = openHostFile(path, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (!file.isOpen()) {
    raiseHostError(error, FileAction::Create);
  }
  return file;
}

HostFile openReplacement(const HostName& name, const struct stat* existing, ReplacementFile& replacement) {
  if (existing != nullptr && (S_ISDIR(existing->st_mode) || (S_ISREG(existing->st_mode) && readOnlyByMode(*existing)))) {
    throw RunError(err::PathFileAccessError);
  }
  HostFile file;
  int error = 0;
  replacement = ReplacementFile::create(name.directory, name.path(), file, error);
  if (!file.isOpen()) {
    raiseHostError(error, FileAction::Create);
  }
  return file;
}

HostFile openRecordAccess(const HostName& name, Creation creation, const struct stat* existing) {
  // Reading and writing, else writing only, else reading only; a file
  // without write permission goes straight to reading.
  const bool readOnly = existing != nullptr && S_ISREG(existing->st_mode) && readOnlyByMode(*existing);
  const int create = creation == Creation::CreateMissing ? O_CREAT : 0;
  constexpr int kAccesses[] = {O_RDWR, O_WRONLY, O_RDONLY};
  int error = 0;
  for (const int access : kAccesses) {
    if (readOnly && access != O_RDONLY) {
      continue;
    }
    HostFile file = openHostFile(name.path(), access | create, error);
    if (file.isOpen()) {
      return file;
    }
    if (!refusedAccess(error)) {
      break;
    }
  }
  if (error == ENOENT) {
    throw RunError(creation == Creation::ExistingOnly ? missingFileError(name) : err::PathNotFound);
  }
  raiseHostError(error, existing != nullptr ? FileAction::Open : FileAction::Create);
}

}  // namespace wordswap
