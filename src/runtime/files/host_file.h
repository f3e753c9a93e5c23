// Host files: a move-only POSIX descriptor, retrying system calls, and the table from errno to error numbers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wordswap {

// One open host descriptor. Closing happens at most once; the destructor
// closes silently and never throws, `close` reports what the host said.
class HostFile {
 public:
  HostFile() noexcept = default;
  explicit HostFile(int descriptor) noexcept : descriptor_(descriptor) {}
  ~HostFile() noexcept;
  HostFile(HostFile&& other) noexcept : descriptor_(other.release()) {}
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool isOpen() const noexcept { return descriptor_ >= 0; }
  int descriptor() const noexcept { return descriptor_; }
  int release() noexcept;
  // Closes the descriptor; returns 0 or the errno of a failed close.
  int close() noexcept;

 private:
  int descriptor_ = -1;
};

// What a host call was doing when it failed; the same errno can mean a
// different failure of the program in each case.
enum class FileAction : std::uint8_t {
  Open,    // opening an existing file
  Create,  // creating a missing file
  Read,
  Write,
  Delete,
};

// The program's error number for a host errno met during `action`.
int errorNumberForErrno(int errnoValue, FileAction action) noexcept;

// Raises the RunError for a host errno met during `action`.
[[noreturn]] void raiseHostError(int errnoValue, FileAction action);

// The size of one hand-over of file data to or from the host.
inline constexpr std::size_t kBlockSize = 64 * 1024;

// open(2) with close-on-exec, retried on EINTR. On failure the result is
// not open and `error` holds errno.
HostFile openHostFile(const std::string& path, int flags, int& error, mode_t mode = 0666) noexcept;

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

}  // namespace wordswap
