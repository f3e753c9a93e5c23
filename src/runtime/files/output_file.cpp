#include "runtime/files/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "runtime/failures/ending_signals.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_names.h"

namespace wordswap {
namespace {

// As many links as the host follows in one path (Linux's MAXSYMLINKS).
constexpr int kMostLinks = 40;

bool readOnlyByMode(const struct stat& status) noexcept {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The kind of what lies at the end of the links; `status` is what lstat
// or stat said of it.
OutputKind kindOf(const struct stat& status) noexcept {
  if (S_ISDIR(status.st_mode)) return OutputKind::Folder;
  if (S_ISREG(status.st_mode)) return readOnlyByMode(status) ? OutputKind::ReadOnly : OutputKind::RegularFile;
  return OutputKind::InPlace;
}

// The folder part of a path ("" for a bare name, "/" kept for the root).
std::string_view folderOf(std::string_view path) noexcept {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
}

// The descriptor that `path` names when it is one of the run's own
// descriptors, /dev/fd/N or /proc/self/fd/N (the folder itself as any
// name of it gives it, /proc/<this process>/fd among them); else -1. The
// folder is looked at only for a last component of digits.
int ownDescriptorOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return -1;
  const std::string_view leaf = std::string_view(path).substr(slash + 1);
  if (leaf.empty() || leaf.size() > 9 || leaf.find_first_not_of("0123456789") != std::string_view::npos) return -1;
  const std::string folder = path.substr(0, slash);
  if (folder != "/dev/fd" && folder != "/proc/self/fd") {
    const std::optional<FileIdentity> named = identityOfPath(folder);
    if (!named || named != identityOfPath("/proc/self/fd")) return -1;
  }
  int descriptor = 0;
  for (const char digit : leaf) descriptor = descriptor * 10 + (digit - '0');
  return descriptor;
}

// The path a symbolic link at `path` leads to, its `size` as lstat gives it,
// or nothing with `error` set. The size is where the buffer starts, not a
// bound: /proc gives its links a size of 64 whatever the length of what
// they lead to, so the buffer grows until the whole target fits.
std::optional<std::string> linkEnd(const std::string& path, off_t size, int& error) {
  constexpr std::size_t kLongestTarget = 1 << 16;
  std::string link(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), link.data(), link.size());
    if (got < 0) {
      error = errno;
      return std::nullopt;
    }
    if (static_cast<std::size_t>(got) < link.size()) {
      link.resize(static_cast<std::size_t>(got));
      break;
    }
    if (link.size() > kLongestTarget) {
      error = ENAMETOOLONG;
      return std::nullopt;
    }
    link.resize(link.size() * 2);
  }
  const std::string_view folder = folderOf(path);
  if (link.starts_with('/') || folder.empty()) return link;
  return std::string(folder) + (folder == "/" ? "" : "/") + link;
}

OutputTarget unreachable(OutputTarget target, int error) {
  target.kind = OutputKind::Unreachable;
  target.error = error;
  return target;
}

// A name the user gave: each link is read and followed in turn, so that a
// descriptor of the run is seen as one before the host's own link to what
// it holds would be followed.
OutputTarget followNamed(const std::string& name) {
  OutputTarget target;
  target.named = name;
  std::string path = name;
  for (int links = 0; links <= kMostLinks; ++links) {
    if (const int descriptor = ownDescriptorOf(path); descriptor >= 0) {
      OutputTarget found = descriptorTarget(descriptor, name);
      found.path = path;
      return found;
    }
    target.path = path;
    if (::lstat(path.c_str(), &target.status) != 0) {
      const int error = errno;
      target.status = {};
      if (error != ENOENT) return unreachable(std::move(target), error);
      target.kind = links == 0 ? OutputKind::Missing : OutputKind::DanglingLink;
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.kind = kindOf(target.status);
      return target;
    }
    int error = 0;
    std::optional<std::string> next = linkEnd(path, target.status.st_size, error);
    if (!next) return unreachable(std::move(target), error);
    path = std::move(*next);
  }
  return unreachable(std::move(target), ELOOP);
}

// The name the program picks: a link is replaced unless its end is a
// folder or a read-only file, which are refused as they would be there.
OutputTarget takeOwnName(const std::string& name) {
  OutputTarget target;
  target.named = name;
  target.path = name;
  if (::lstat(name.c_str(), &target.status) != 0) {
    target.status = {};
    return target;  // Missing: the create says what else is wrong
  }
  if (!S_ISLNK(target.status.st_mode)) {
    target.kind = kindOf(target.status);
    return target;
  }
  struct stat end {};
  target.kind = OutputKind::ReplacedLink;
  if (::stat(name.c_str(), &end) == 0) {
    target.status = end;
    const OutputKind endKind = kindOf(end);
    if (endKind == OutputKind::Folder || endKind == OutputKind::ReadOnly) target.kind = endKind;
  } else {
    target.status = {};
  }
  return target;
}

// The RunError of a target that is refused.
[[noreturn]] void raiseRefusal(const OutputTarget& target) {
  switch (target.kind) {
    case OutputKind::Folder:
      throw RunError(err::PathFileAccessError, EISDIR, target.named);
    case OutputKind::ReadOnly:
      // The host would let a privileged user write it; the program does not.
      throw RunError(err::PathFileAccessError, EACCES, target.named);
    case OutputKind::DanglingLink:
      throw RunError(err::FileNotFound, ENOENT, target.named);
    default:
      break;
  }
  raiseHostError(target.error, FileAction::Open, target.named);
}

}  // namespace

std::optional<FileIdentity> OutputTarget::identity() const noexcept {
  if (kind == OutputKind::Missing || (status.st_dev == 0 && status.st_ino == 0)) return std::nullopt;
  return identityOf(status);
}

OutputTarget findOutputTarget(const std::string& name, OutputNaming naming) {
  return naming == OutputNaming::Named ? followNamed(name) : takeOwnName(name);
}

OutputTarget descriptorTarget(int descriptor, std::string named) {
  OutputTarget target;
  target.named = std::move(named);
  target.path = target.named;
  target.descriptor = descriptor;
  target.kind = OutputKind::Descriptor;
  if (::fstat(descriptor, &target.status) != 0) {
    target.status = {};
    target.kind = OutputKind::Unreachable;
    target.error = errno;
  }
  return target;
}

OutputFile OutputFile::open(const OutputTarget& target) {
  if (target.refused()) raiseRefusal(target);
  OutputFile output;
  int error = 0;
  switch (target.kind) {
    case OutputKind::Descriptor: {
      // A descriptor of its own on the same open file: what the run started
      // with is neither truncated nor moved, so an append stays an append.
      const int copy = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3);
      if (copy < 0) raiseHostError(errno, FileAction::Open, target.named);
      output.file_ = HostFile(copy, target.named);
      return output;
    }
    case OutputKind::InPlace: {
      output.file_ = openHostFile(target.path, O_WRONLY | O_NOCTTY, error);
      if (!output.isOpen()) raiseHostError(error, FileAction::Open, target.named);
      struct stat opened {};
      if (::fstat(output.descriptor(), &opened) == 0 && S_ISREG(opened.st_mode)) {
        // A regular file put there since the walk: never written over in place.
        throw RunError(err::PermissionDenied, EAGAIN, target.named);
      }
      output.file_ = HostFile(output.file_.release(), target.named);
      return output;
    }
    default:
      break;
  }
  // Missing, RegularFile, ReplacedLink: a new file beside what it replaces.
  output.folder_ = hostNameAsGiven(target.path).directory;
  const bool keeps = target.kind == OutputKind::RegularFile;
  output.replacement_ =
      ReplacementFile::create(output.folder_, target.path, output.file_, error, keeps ? &target.status : nullptr);
  if (!output.isOpen()) raiseHostError(error, FileAction::Create, output.file_.path());  // the new file's path
  output.file_ = HostFile(output.file_.release(), target.named);
  return output;
}

bool OutputFile::commit(CommitOptions options) {
  const bool replaces = replacement_.isPending();
  struct stat there {};
  // The new file reaches the disk before it takes the old one's name: the
  // rename may be made durable before the data, and a crash soon after the
  // run must not leave an empty or partial file where a good one was.
  const bool flush = replaces && (options.flushNew || ::lstat(replacement_.target().c_str(), &there) == 0);
  int error = 0;
  if (flush && ::fsync(file_.descriptor()) != 0) error = errno;
  const int closeError = file_.close();
  if (error == 0) error = closeError;
  if (error != 0) {
    replacement_.discard();
    raiseHostError(error, FileAction::Write, file_.path());
  }
  if (!replaces) return false;
  if (options.endsRun) holdEndingSignalsToTheExit();
  if (const int renameError = replacement_.putInPlace()) {
    raiseHostError(renameError, FileAction::Create, file_.path());
  }
  return !flush;
}

void OutputFile::discard() noexcept {
  replacement_.discard();
  file_.close();
}

void NewFilesToFlush::add(const OutputFile& output) {
  if (std::find(folders_.begin(), folders_.end(), output.folder()) == folders_.end()) {
    folders_.push_back(output.folder());
  }
}

void NewFilesToFlush::flush() {
  std::vector<std::string> folders;
  folders.swap(folders_);
#ifdef __linux__
  for (const std::string& folder : folders) {
    int error = 0;
    const HostFile opened = openHostFile(folder.empty() ? std::string("/") : folder, O_RDONLY | O_DIRECTORY, error);
    if (!opened.isOpen() || ::syncfs(opened.descriptor()) != 0) {
      raiseHostError(opened.isOpen() ? errno : error, FileAction::Write, folder);
    }
  }
#else
  if (!folders.empty()) ::sync();
#endif
}

}  // namespace wordswap
