// A new file written beside the one it is to replace, put in its place by one rename once complete, removed otherwise.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "runtime/files/host_file.h"

namespace wordswap {

// The new file is created exclusively in the folder of the file it is to
// replace (the target), under a name of its own that begins with a dot
// (a name the program's name rule never gives). Until putInPlace succeeds the new
// file is removed when the object goes, or by an ending signal before it
// ends the process (ending_signals.h), so that the target stays as it was
// and nothing is left behind; any number of new files may wait at once.
// The target itself is never opened: a target that is a symbolic link is
// replaced, its link target left alone.
class ReplacementFile {
 public:
  ReplacementFile() noexcept;
  ~ReplacementFile() noexcept;
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the new file for `target`, which lies in `directory` ("" for
  // the root), and gives it open for writing in `file`. With `kept`, the
  // status of the regular file it replaces, the new file takes its
  // permission bits, and its owner and group where the run may (as sed -i
  // does); without, the permissions any new file gets (0666 less the
  // umask). On failure nothing is left, `file` is not open but keeps the
  // path last tried, and `error` holds errno.
  static ReplacementFile create(const std::string& directory, const std::string& target, HostFile& file,
                                int& error, const struct stat* kept = nullptr);

  // Whether a new file waits to be put in place or removed.
  bool isPending() const noexcept { return pending_ != nullptr; }

  // The path of the file to be replaced.
  const std::string& target() const noexcept { return target_; }

  // Puts the new file, written out and closed, in place of the target by
  // one rename: 0, or the errno of the failure, after which the new file is
  // removed and the target is as it was.
  int putInPlace() noexcept;

  // Removes the new file now; the target stays as it was.
  void discard() noexcept;

  // A new file as the clean-up of the ending signals knows it.
  struct PendingFile;

 private:
  std::unique_ptr<PendingFile> pending_;  // the new file, while it waits
  std::string target_;
};

}  // namespace wordswap
