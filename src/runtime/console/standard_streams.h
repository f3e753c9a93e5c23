// Standard streams a run was started without: each kept closed to the run's own files, so that none of them takes its place.
#pragma once

#include <optional>
#include <sys/types.h>

namespace wordswap {

// Gives each of the descriptors 0, 1 and 2 that is closed a stand-in that
// takes no byte: /dev/null opened the other way (write-only for standard
// input, read-only for the two outputs), so that a read or write there
// fails with EBADF as on the closed descriptor, and no file the run opens
// later gets that number and with it the stream's bytes. Call it before
// anything is opened.
void keepClosedStreamsClosed() noexcept;

// Where a descriptor, standard output for one, stands (lseek), or nothing
// where it has no place (a pipe, a terminal, a socket).
std::optional<off_t> placeOf(int descriptor) noexcept;

}  // namespace wordswap
