// Host files: a move-only POSIX descriptor, retrying system calls, a file's identity, and the table from errno to error numbers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace wordswap {

// One open host descriptor, with the path it was opened by (empty for a
// descriptor made otherwise), which the failures of later calls on it
// carry. Closing happens at most once; the destructor closes silently and
// never throws, `close` reports what the host said.
class HostFile {
 public:
  HostFile() noexcept = default;
  explicit HostFile(int descriptor, std::string path = {}) noexcept : descriptor_(descriptor), path_(std::move(path)) {}
  ~HostFile() noexcept;
  HostFile(HostFile&& other) noexcept : descriptor_(other.release()), path_(std::move(other.path_)) {}
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool isOpen() const noexcept { return descriptor_ >= 0; }
  int descriptor() const noexcept { return descriptor_; }
  const std::string& path() const noexcept { return path_; }
  int release() noexcept;
  // Closes the descriptor; returns 0 or the errno of a failed close.
  int close() noexcept;

 private:
  int descriptor_ = -1;
  std::string path_;
};

// What a host call was doing when it failed; the same errno can mean a
// different failure of the program in each case.
enum class FileAction : std::uint8_t {
  Open,    // opening an existing file
  Create,  // creating a missing file, or giving a file its name
  Read,
  Write,
};

// Raises the RunError for a host errno met during `action` by a call given
// `path` (or by a call on a file opened by that path): the program's error
// number for that errno, the errno and the path.
[[noreturn]] void raiseHostError(int errnoValue, FileAction action, std::string_view path);

// The size of one hand-over of file data to or from the host.
inline constexpr std::size_t kBlockSize = 64 * 1024;

// open(2) with close-on-exec, retried on EINTR; the result keeps `path`,
// also on failure, when it is not open and `error` holds errno.
HostFile openHostFile(std::string path, int flags, int& error, mode_t mode = 0666) noexcept;

// read(2) retried on EINTR: the count read, 0 at the end, -1 with errno.
ssize_t readSome(int descriptor, char* data, std::size_t size) noexcept;

// pread(2) until `size` bytes or the end of the file: the count read, or -1
// with errno.
ssize_t readAt(int descriptor, char* data, std::size_t size, off_t offset) noexcept;

// Writes every byte of `bytes`, write(2) retried on EINTR and after a
// short count: 0 once all are written, else the errno of the write that
// failed (EIO for one that took nothing); `written`, when given, gets how
// many bytes were written. It neither allocates nor throws and calls only
// write(2), so a signal handler may use it.
int writeAll(int descriptor, std::span<const char> bytes, std::size_t* written = nullptr) noexcept;

// What tells one host file from another: its device and inode, which every
// name of the file (links among them) shares.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
inline FileIdentity identityOf(const struct stat& status) noexcept { return {status.st_dev, status.st_ino}; }

// The identity of the file that `path` names, symbolic links followed;
// nothing when there is no such file or it cannot be looked up.
std::optional<FileIdentity> identityOfPath(const std::string& path) noexcept;

}  // namespace wordswap
