// The table tool's complaints on standard error, files read whole (- is standard input), and tables written whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/output_file.h"

namespace wordswap::tool {

inline constexpr int kAllWell = 0;
inline constexpr int kProblemsFound = 1;
inline constexpr int kFailed = 2;

// "wordswap-table: MESSAGE" on standard error.
void complain(std::string_view message);

// "wordswap-table: FILE: MESSAGE" on standard error.
void complainAbout(std::string_view file, std::string_view message);

// "FILE: WHAT: " (when `what` is given) and the text of errno.
std::string systemError(std::string_view file, std::string_view what = "");

// At most `limit` bytes of the file ("-": standard input); `size` is the
// file's size (at least limit + 1 when there are more bytes than that).
// Nothing after a complaint.
std::optional<std::string> readFile(const std::string& name, std::size_t limit, std::size_t& size);

// Where the OUT of build or reverse leads: "-" is standard output; any
// other name is followed through its links (output_file.h).
OutputTarget outputTarget(const std::string& name);

// Writes the table whole or not at all: a regular file (also at the end of
// links) is replaced by a new file written beside it and renamed over it,
// with the old one's permissions; a terminal, a FIFO, a device or a
// descriptor is written where it is. A read-only file, a folder and a link
// to nothing are left alone. False after a complaint.
bool writeTable(const OutputTarget& target, std::string_view bytes);

// Writes the bytes to standard output and flushes it; false after a
// complaint.
bool writeOutput(std::string_view bytes);

// Whether `input` ("-": standard input, when it is a regular file) is the
// file that the output writes or replaces: the same device and inode,
// through links too.
bool isInput(const std::string& input, const OutputTarget& output);

}  // namespace wordswap::tool
