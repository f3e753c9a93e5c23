/*
 * Reads the table tool's inputs up to a size limit, replaces its output files through a temporary
 * file, and reports failures on standard error where they happen, so that a caller has only to
 * pass on a status. The reason for a failed system call travels in errno, which systemError turns
 * into text. Code that learns of an error another way, or makes further calls before reporting it,
 * puts the number back into errno first.
 */
#include "tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/failures/ending_signals.h"
#include "runtime/files/host_file.h"

namespace wordswap::tool {
namespace {

// Writes every byte; false, with errno set, when that fails.
bool writeWhole(int fd, std::string_view bytes) {
  // writeAll returns the error number, 0 for success; it moves into errno for replaceFile to save.
  if (const int error = writeAll(fd, bytes)) {
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

void complain(std::string_view message) {
  std::string line = "wordswap-table: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void complainAbout(std::string_view file, std::string_view message) {
  std::string line(file);
  line += ": ";
  line += message;
  complain(line);
}

std::string systemError(std::string_view file, std::string_view what) {
  std::string message(file);
  message += ": ";
  if (!what.empty()) {
    message += what;
    message += ": ";
  }
  message += std::strerror(errno);
  return message;
}

std::optional<std::string> readFile(const std::string& name, std::size_t limit, std::size_t& size) {
  int openError = 0;
  const HostFile fd = openHostFile(name, O_RDONLY, openError);
  if (!fd.isOpen()) {
    errno = openError;
    complain(systemError(name));
    return std::nullopt;
  }
  struct stat info {};
  // Asked of the open descriptor, so the answer holds for the very file that is read below.
  if (::fstat(fd.descriptor(), &info) == 0 && S_ISDIR(info.st_mode)) {
    complainAbout(name, "is a folder, not a file");
    return std::nullopt;
  }
  // The one byte beyond the limit shows that there is more. With limit 4, a regular file of 9
  // bytes gives got 5, size 9 and 4 bytes returned; a pipe with the same bytes gives size 5.
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = readSome(fd.descriptor(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      complain(systemError(name));
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  size = S_ISREG(info.st_mode) ? std::max(got, static_cast<std::size_t>(info.st_size)) : got;
  bytes.resize(std::min(got, limit));
  return bytes;
}

bool replaceFile(const std::string& name, std::string_view bytes) {
  const std::size_t slash = name.rfind('/');
  // "lang/de.tbl" splits into "lang/" and "de.tbl"; the temporary file must share that folder
  // because rename cannot cross file systems.
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) {
    complainAbout(name, "names a folder, not a file");
    return false;
  }

  ::mode_t mode = 0;
  struct stat existing {};
  if (::stat(name.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      complainAbout(name, "is a folder, not a file");
      return false;
    }
    // rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced.
    if ((existing.st_mode & 0222) == 0) {
      complainAbout(name, "is read-only; it is left as it is");
      return false;
    }
    mode = existing.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is put back at once; a mask of 022 gives a new
    // file mode 0644.
    const ::mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  // An interrupt or another ending signal waits while the temporary file
  // exists, so that it cannot be left behind; it arrives once it is gone.
  const EndingSignalsHeld held;
  std::string temporary = folder + "." + base + ".XXXXXX";
  HostFile fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.descriptor() < 0) {
    complain(systemError(name, "cannot create a temporary file next to it"));
    return false;
  }
  // mkostemp creates the file with mode 0600, hence fchmod; fsync comes before rename so that the
  // name does not pass to bytes not yet on disk.
  const bool written =
      ::fchmod(fd.descriptor(), mode) == 0 && writeWhole(fd.descriptor(), bytes) && ::fsync(fd.descriptor()) == 0;
  // Saved here because close may change errno; the first failure is the one reported.
  const int writeErrno = errno;
  const int closeErrno = fd.close();
  const bool closed = closeErrno == 0;
  if (!written || !closed || ::rename(temporary.c_str(), name.c_str()) != 0) {
    errno = !written ? writeErrno : !closed ? closeErrno : errno;
    complain(systemError(name, "cannot write"));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool writeOutput(std::string_view bytes) {
  // fwrite may only fill the buffer, so a full disk can show up first at fflush.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    complain(systemError("standard output"));
    return false;
  }
  return true;
}

bool sameFile(const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> identity = identityOfPath(first);
  // A first name without an identity gives false, and so does a second one, since a filled
  // optional never equals an empty one.
  return identity && identity == identityOfPath(second);
}

}  // namespace wordswap::tool
