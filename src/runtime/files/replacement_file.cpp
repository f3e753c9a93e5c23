#include "runtime/files/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace wordswap {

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
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    std::string path = stem + std::to_string(n);
    file = openHostFile(path, O_WRONLY | O_CREAT | O_EXCL, error, 0666);
    if (file.isOpen()) {
      created.newPath_ = std::move(path);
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
  newPath_.clear();
  return 0;
}

void ReplacementFile::discard() noexcept {
  if (isPending()) {
    ::unlink(newPath_.c_str());
    newPath_.clear();
  }
}

}  // namespace wordswap
