#include "runtime/files/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <utility>

#include "runtime/failures/ending_signals.h"

namespace wordswap {

// A new file's path, in the list of those waiting while it waits.
struct ReplacementFile::PendingFile {
  std::string path;
  std::atomic<PendingFile*> next{nullptr};
};
static_assert(std::atomic<ReplacementFile::PendingFile*>::is_always_lock_free);

namespace {

// The new files that wait to be put in place or removed. An ending signal
// removes every one of them before it ends the process, so that a run it
// cuts short leaves the folders as it found them (SIGKILL alone cannot be
// caught). The list is changed only while the ending signals are held, so
// that the clean-up never finds it half changed; the clean-up reads the
// list and calls only unlink.
std::atomic<ReplacementFile::PendingFile*> pendingFiles{nullptr};

void removePendingOnSignal() noexcept {
  for (const auto* file = pendingFiles.load(); file != nullptr; file = file->next.load()) {
    ::unlink(file->path.c_str());
  }
}

// Puts a new file in the list; the ending signals are held by the caller.
void watch(ReplacementFile::PendingFile& file) noexcept {
  runOnEndingSignal(removePendingOnSignal);
  file.next.store(pendingFiles.load());
  pendingFiles.store(&file);
}

// Takes a new file out of the list once it is renamed or removed: a signal
// in between finds the name gone, which is harmless, while one just before
// still removes it.
void forget(ReplacementFile::PendingFile& file) noexcept {
  const EndingSignalsHeld held;
  for (std::atomic<ReplacementFile::PendingFile*>* link = &pendingFiles; auto* next = link->load();
       link = &next->next) {
    if (next == &file) {
      link->store(file.next.load());
      return;
    }
  }
}

// Gives the new file the owner, group and permission bits of the file it
// replaces: 0, or the errno of the call that failed. An owner or group the
// run may not give (EPERM) stays the run's own; the owner comes first,
// since changing it may clear the set-user-ID and set-group-ID bits.
int keepPermissions(int descriptor, const struct stat& kept) noexcept {
  if (::fchown(descriptor, kept.st_uid, kept.st_gid) != 0) {
    if (errno != EPERM) return errno;
    // The group alone, where the run belongs to it.
    if (::fchown(descriptor, static_cast<uid_t>(-1), kept.st_gid) != 0 && errno != EPERM) return errno;
  }
  return ::fchmod(descriptor, kept.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

ReplacementFile::ReplacementFile() noexcept = default;

ReplacementFile::~ReplacementFile() noexcept { discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : pending_(std::move(other.pending_)), target_(std::exchange(other.target_, {})) {}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    pending_ = std::move(other.pending_);
    target_ = std::exchange(other.target_, {});
  }
  return *this;
}

ReplacementFile ReplacementFile::create(const std::string& directory, const std::string& target, HostFile& file,
                                        int& error, const struct stat* kept) {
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
  // A file that takes the old one's permissions is made readable by its
  // owner alone until it has them, so that nobody else can open it first.
  const mode_t mode = kept != nullptr ? 0600 : 0666;
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    auto pending = std::make_unique<PendingFile>();
    pending->path = stem + std::to_string(n);
    file = openHostFile(pending->path, O_WRONLY | O_CREAT | O_EXCL, error, mode);
    if (file.isOpen()) {
      watch(*pending);
      created.pending_ = std::move(pending);
      if (kept != nullptr && (error = keepPermissions(file.descriptor(), *kept)) != 0) {
        file.close();
        created.discard();
        return {};
      }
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
  if (::rename(pending_->path.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    discard();
    return error;
  }
  forget(*pending_);
  pending_.reset();
  return 0;
}

void ReplacementFile::discard() noexcept {
  if (isPending()) {
    ::unlink(pending_->path.c_str());
    forget(*pending_);
    pending_.reset();
  }
}

}  // namespace wordswap
