#include "runtime/console/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace wordswap {

void keepClosedStreamsClosed() noexcept {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is `stream`: those below it are open.
    const int standIn = ::open("/dev/null", stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != stream) {
      ::dup2(standIn, stream);
      ::close(standIn);
    }
  }
}

std::optional<off_t> placeOf(int descriptor) noexcept {
  const off_t place = ::lseek(descriptor, 0, SEEK_CUR);
  return place < 0 ? std::nullopt : std::optional<off_t>(place);
}

}  // namespace wordswap
