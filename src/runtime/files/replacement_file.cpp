#include "runtime/files/replacement_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/failures/ending_signals.h"

namespace wordswap {
namespace {

// A signal that ends the process while a new file waits removes it, so
// that an interrupted run leaves the folder as it found it (SIGKILL alone
// cannot be caught). The clean-up reads only this static copy of the path
// and uses only unlink. One new file waits at a time: the run has one
// temp.txt.
char pendingPath[4096];
volatile sig_atomic_t pathPending = 0;

void removePendingOnSignal() noexcept {
  if (pathPending != 0) {
    ::unlink(pendingPath);
  }
}

// The clean-up's copy of a new file's path; a path too long for it is left
// to the ordinary endings.
void watchPath(const std::string& path) noexcept {
  if (pathPending != 0 || path.size() >= sizeof pendingPath) {
    return;
  }
  runOnEndingSignal(removePendingOnSignal);
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pathPending = 1;
}

// Called once the path is renamed or removed: a signal in between finds
// the name gone, which is harmless, while one just before still removes it.
void unwatchPath(const std::string& path) noexcept {
  if (pathPending != 0 && path == pendingPath) {
    pathPending = 0;
  }
}

}  // namespace

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : newPath_(std::exchange(other.newPath_, {})), target_(std::exchange(other.target_, {})) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    newPath_ = std::exchange(other.newPath_, {});
    target_ = std::exchange(other.target_, {});
  }
  return *this;
}

ReplacementFile ReplacementFile::create(const std::string& directory, const std::string& target, HostFile& file,
                                        int& error) {
  // ".NAME.<process>-<n>" beside the target; a name taken already, by
  // anyone, is passed over (O_EXCL), so no file but our own is written.
  // Everything that may run out of memory comes before the file exists.
  ReplacementFile created;
  created.target_ = target;
  const std::string leaf = target.substr(target.rfind('/') + 1);
  const std::string stem = directory + "/." + leaf + "." + std::to_string(::getpid()) + "-";
  // An ending signal waits from before the create until the clean-up knows
  // the new file, so that none can end the run in between and leave the
  // file behind. The clean-up cannot know the path before the create: a
  // name taken already is somebody else's file.
  const EndingSignalsHeld held;
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    std::string path = stem + std::to_string(n);
    file = openHostFile(path, O_WRONLY | O_CREAT | O_EXCL, error, 0666);
    if (file.isOpen()) {
      created.newPath_ = std::move(path);
      watchPath(created.newPath_);
      return created;
    }
    if (error != EEXIST) {
      break;
    }
  }
  return {};
}

int ReplacementFile::putInPlace() noexcept {
  if (!isPending()) {
    return 0;
  }
  if (::rename(newPath_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    discard();
    return error;
  }
  unwatchPath(newPath_);
  newPath_.clear();
  return 0;
}

void ReplacementFile::discard() noexcept {
  if (isPending()) {
    ::unlink(newPath_.c_str());
    unwatchPath(newPath_);
    newPath_.clear();
  }
}

}  // namespace wordswap
