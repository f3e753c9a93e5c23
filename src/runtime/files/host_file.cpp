/*
 * Wraps the POSIX calls that open, read, write and close files, and translates errno values into
 * the program's error numbers. The call wrappers do not throw; a caller that wants an exception
 * passes the errno to raiseHostError, which looks it up by errno and by the action under way.
 * HostFile owns a single descriptor, with -1 for none, and gives it up through release before
 * closing it, so a second close finds nothing to do. Calls cut short by a signal are repeated,
 * except close.
 */
#include "runtime/files/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// The error number for each errno, by action (Open, Create, Read, Write);
// 0 stands for the action's default below.
struct ErrnoRow {
  int errnoValue;
  // Indexed by the value of FileAction, so the columns, kDefaults and the enumerators must keep
  // one order.
  std::array<int, 4> numbers;
};

constexpr int kOpen = err::FileNotFound;          // any other failure to open
constexpr int kCreate = err::PathFileAccessError;  // any other failure to create
constexpr int kRead = err::DeviceIoError;
constexpr int kWrite = err::PathFileAccessError;   // a write the host refuses
constexpr std::array<int, 4> kDefaults{kOpen, kCreate, kRead, kWrite};

using namespace err;
// clang-format off
constexpr ErrnoRow kErrnoTable[] = {
    //                 Open                 Create               Read                 Write
    {ENOENT,       {FileNotFound,        PathNotFound,        0,                   0}},
    {ENOTDIR,      {PathNotFound,        PathNotFound,        0,                   0}},
    {ELOOP,        {PathNotFound,        PathNotFound,        0,                   0}},
    {ENAMETOOLONG, {BadFileName,         BadFileName,         0,                   0}},
    {EINVAL,       {BadFileName,         BadFileName,         0,                   DeviceIoError}},
    {EILSEQ,       {BadFileName,         BadFileName,         0,                   0}},
    {EACCES,       {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError}},
    {EPERM,        {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError}},
    {EISDIR,       {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError}},
    {EBADF,        {PathFileAccessError, PathFileAccessError, PathFileAccessError, PathFileAccessError}},
    {EOVERFLOW,    {PathFileAccessError, PathFileAccessError, 0,                   DiskFull}},
    {EROFS,        {PermissionDenied,    PermissionDenied,    0,                   PermissionDenied}},
    {ETXTBSY,      {PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied}},
    {EAGAIN,       {PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied}},
    {EBUSY,        {PermissionDenied,    PermissionDenied,    PermissionDenied,    PermissionDenied}},
    {EMFILE,       {TooManyFiles,        TooManyFiles,        0,                   0}},
    {ENFILE,       {TooManyFiles,        TooManyFiles,        0,                   0}},
    {ENOSPC,       {TooManyFiles,        TooManyFiles,        0,                   DiskFull}},
    {EDQUOT,       {TooManyFiles,        TooManyFiles,        0,                   DiskFull}},
    {EFBIG,        {PathFileAccessError, DiskFull,            0,                   DiskFull}},
    {EIO,          {DeviceIoError,       DeviceIoError,       DeviceIoError,       DeviceIoError}},
    {ENXIO,        {DeviceUnavailable,   DeviceUnavailable,   0,                   DeviceIoError}},
    {ENODEV,       {DeviceUnavailable,   DeviceUnavailable,   0,                   DeviceIoError}},
    {EPIPE,        {0,                   0,                   0,                   DeviceIoError}},
    {ENOMEM,       {OutOfMemory,         OutOfMemory,         OutOfMemory,         OutOfMemory}},
};
// clang-format on

// The program's error number for a host errno met during `action`.
int errorNumberForErrno(int errnoValue, FileAction action) noexcept {
  const auto column = static_cast<std::size_t>(action);
  const auto* row = std::find_if(std::begin(kErrnoTable), std::end(kErrnoTable),
                                 [errnoValue](const ErrnoRow& r) { return r.errnoValue == errnoValue; });
  // ENOENT during Create gives PathNotFound from its row; during Read the row holds 0, so the
  // action's default, DeviceIoError, is used, just as for an errno without a row.
  if (row != std::end(kErrnoTable) && row->numbers[column] != 0) {
    return row->numbers[column];
  }
  return kDefaults[column];
}

}  // namespace

HostFile::~HostFile() noexcept { close(); }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.release();
    path_ = std::move(other.path_);
  }
  return *this;
}

// The caller now has to close the descriptor; the object counts as not open but still knows its
// path.
int HostFile::release() noexcept {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

int HostFile::close() noexcept {
  if (descriptor_ < 0) {
    return 0;
  }
  // The descriptor is gone after close(2) whatever it returns, EINTR included.
  const int result = ::close(release());
  // EINTR counts as success: a retry could hit an unrelated file that has been given the same
  // number in the meantime.
  return result == 0 || errno == EINTR ? 0 : errno;
}

void raiseHostError(int errnoValue, FileAction action, std::string_view path) {
  throw RunError(errorNumberForErrno(errnoValue, action), errnoValue, path);
}

HostFile openHostFile(std::string path, int flags, int& error, mode_t mode) noexcept {
  for (;;) {
    // `mode` matters when the flags let open create the file, and the umask still clears bits:
    // 0666 under umask 022 gives 0644.
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      error = 0;
      return HostFile(descriptor, std::move(path));
    }
    if (errno != EINTR) {
      error = errno;
      return HostFile(-1, std::move(path));
    }
  }
}

ssize_t readSome(int descriptor, char* data, std::size_t size) noexcept {
  for (;;) {
    const ssize_t count = ::read(descriptor, data, size);
    // A count below `size` is no sign of the end. A `size` of 0 would return 0 and look like the
    // end, which LineReader::fillBuffer avoids by growing a full buffer first.
    if (count >= 0 || errno != EINTR) {
      return count;
    }
  }
}

ssize_t readAt(int descriptor, char* data, std::size_t size, off_t offset) noexcept {
  std::size_t total = 0;
  while (total < size) {
    // pread leaves the descriptor's own offset alone. If 128 bytes are wanted at offset 256 and
    // 100 arrive, the next call asks for 28 at 356.
    const ssize_t count = ::pread(descriptor, data + total, size - total,
                                  offset + static_cast<off_t>(total));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (count == 0) {
      break;
    }
    total += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(total);
}

int writeAll(int descriptor, std::span<const char> bytes, std::size_t* written) noexcept {
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 sets no errno, so an old value would be read there; stopping with
      // EIO also prevents an endless loop.
      error = count < 0 ? errno : EIO;
      break;
    }
  }
  // Set on failure too, so the caller can learn how many bytes went out before the error.
  if (written != nullptr) {
    *written = done;
  }
  return error;
}

std::optional<FileIdentity> identityOfPath(const std::string& path) noexcept {
  struct stat status {};
  // stat follows links where the lstat in matchingEntry does not, so a link and its target share
  // an identity and a dangling link has none.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identityOf(status);
}

}  // namespace wordswap
