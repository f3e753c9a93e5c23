// Outputs: where an output's name leads, the move-only file that writes it, put in place by one explicit commit, and new files flushed together.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/host_file.h"
#include "runtime/files/replacement_file.h"

namespace wordswap {

// How the name of an output is taken.
enum class OutputNaming : std::uint8_t {
  // A name the user gave (-o, each output under -d, the table tool's OUT):
  // symbolic links are followed one by one to their end, and only a
  // regular file there is replaced; a link, a device, a FIFO or a socket
  // never is.
  Named,
  // The name the program picks itself (temp.txt): a symbolic link there is
  // replaced, its target left alone, since following a link that someone
  // left in the folder would write where nobody asked.
  OwnName,
};

// What an output's name leads to, and so how it is written.
enum class OutputKind : std::uint8_t {
  Missing,       // nothing: a new file is made and takes the name
  RegularFile,   // a regular file: a new one beside it is renamed over it
  ReplacedLink,  // (OwnName) a symbolic link: the new file is renamed over the link
  InPlace,       // a terminal, a FIFO, a device or a socket: opened for writing where it is
  Descriptor,    // a descriptor of the run (/dev/fd/N, /proc/self/fd/N, /dev/stdout): written there
  // Refused, nothing written:
  Folder,
  ReadOnly,      // a regular file without a write bit
  DanglingLink,  // a symbolic link whose end is missing
  Unreachable,   // the links cannot be followed (`error` says why)
};

// Where an output's name leads, found by one walk of lstat and readlink.
struct OutputTarget {
  std::string named;  // the name as given, which failures name
  OutputKind kind = OutputKind::Missing;
  // What is written or replaced: the end of the links followed (Named),
  // the name itself (OwnName).
  std::string path;
  int descriptor = -1;  // Descriptor: the run's descriptor written
  int error = 0;        // Unreachable: the errno met
  // What lies at `path` (for ReplacedLink, at the link's end; for
  // Descriptor, what the descriptor holds); zeros when nothing does.
  struct stat status {};

  bool refused() const noexcept { return kind >= OutputKind::Folder; }
  // The file that the output writes or replaces, for the same-file
  // refusals; nothing when there is none.
  std::optional<FileIdentity> identity() const noexcept;
};

// Where `name` leads for an output named so. Raises nothing.
OutputTarget findOutputTarget(const std::string& name, OutputNaming naming);

// An output written to a descriptor of the run (standard output for "-"),
// named `named`.
OutputTarget descriptorTarget(int descriptor, std::string named);

// What the commit of an output does besides putting it in place.
struct CommitOptions {
  // False: a new file that replaces no file is renamed without a flush of
  // its own, and commit says so; the caller flushes its folder later. A file
  // that replaces one is always flushed before its rename.
  bool flushNew = true;
  // The run's last output: the ending signals are held from just before its
  // rename to the end of the process, so that a run that ends by a signal
  // has not replaced it, and one that has replaced it ends by its own exit.
  bool endsRun = false;
};

// One output being written, a value like fmt's file: move-only, its bytes
// written to descriptor(). For a target that is replaced, they go to a new
// file beside it (ReplacementFile), which commit puts in place by one
// rename; dropping the object, or discard, only removes that file, and the
// target stays as it was. Failures are raised as RunError with errno and
// the output's name.
class OutputFile {
 public:
  OutputFile() noexcept = default;
  // An output that writes `file` as it is and replaces nothing.
  explicit OutputFile(HostFile file) noexcept : file_(std::move(file)) {}
  OutputFile(OutputFile&&) noexcept = default;
  OutputFile& operator=(OutputFile&&) noexcept = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() noexcept { discard(); }

  // Opens the target for writing; raises RunError for a refused target
  // (75 "Path/File access error" with EISDIR or EACCES, 53 with ENOENT for
  // a dangling link) and for a failed open or create. A regular file
  // replaced gives its permission bits, and where the run may its owner
  // and group, to the new file; any other new file gets the umask's.
  static OutputFile open(const OutputTarget& target);

  bool isOpen() const noexcept { return file_.isOpen(); }
  int descriptor() const noexcept { return file_.descriptor(); }
  const std::string& path() const noexcept { return file_.path(); }
  // Whether commit renames a new file into place.
  bool replaces() const noexcept { return replacement_.isPending(); }
  // The folder of the new file ("" for the root), also after the commit.
  const std::string& folder() const noexcept { return folder_; }

  // Flushes a file that replaces one (and, with options.flushNew, a new one)
  // to the disk, closes it, and renames a new file into place. The file is
  // closed even when a step fails, a new file is then removed, and the
  // failure is raised. True when a new file went in place unflushed.
  bool commit(CommitOptions options = {});

  // Closes the file and removes a new one; the target stays as it was.
  void discard() noexcept;

 private:
  HostFile file_;
  // Declared after file_: a new file is removed before file_ closes.
  ReplacementFile replacement_;
  std::string folder_;
};

// The folders of the new files put in place without a flush of their own
// (CommitOptions::flushNew false), for a run that converts many files and
// flushes them all together at its end.
class NewFilesToFlush {
 public:
  // Notes the folder of an output whose commit put it in place unflushed.
  void add(const OutputFile& output);

  // One flush of each file system the folders lie on (syncfs where the
  // host has it, else sync); the folders are forgotten. Raises RunError
  // with the folder concerned.
  void flush();

 private:
  std::vector<std::string> folders_;
};

}  // namespace wordswap
