// The table tool's complaints on standard error, files read whole, and tables replaced whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// At most `limit` bytes of the file; `size` is the file's size (at least
// limit + 1 when there are more bytes than that). Nothing after a
// complaint.
std::optional<std::string> readFile(const std::string& name, std::size_t limit, std::size_t& size);

// Writes the file whole or not at all: the bytes go into a temporary file
// in the same folder, which then replaces the file by its name. A read-only
// file or a folder is not replaced. False after a complaint.
bool replaceFile(const std::string& name, std::string_view bytes);

// Writes the bytes to standard output and flushes it; false after a
// complaint.
bool writeOutput(std::string_view bytes);

// Whether both names stand for one existing file (the same device and
// inode, through links too).
bool sameFile(const std::string& first, const std::string& second);

}  // namespace wordswap::tool
