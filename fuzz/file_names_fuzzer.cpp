// Fuzz target: resolveFileName over any name. It raises only the name
// rule's errors; a resolved path is absolute and plain (no ".", "..", empty
// or separator-holding components), never leaves the folders that the
// name's ".." components allow, and every component of it that the name
// supplied is either an existing entry found by case-insensitive lookup or
// a valid 8.3 component without wildcards.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/scratch_file.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_names.h"

namespace {

std::vector<std::string> components(std::string_view path, bool bothSeparators) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : path) {
    if (c == '/' || (bothSeparators && c == '\\')) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool isForbidden(char c) {
  return static_cast<unsigned char>(c) < 32 || std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

// name or name.extension, 8 and 3 characters at most, no forbidden character.
bool isShortForm(std::string_view component) {
  if (component.empty() || component.front() == '.') return false;
  for (const char c : component) {
    if (isForbidden(c) || c == '\\') return false;
  }
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return component.size() <= 8;
  return dot <= 8 && component.find('.', dot + 1) == std::string_view::npos && component.size() - dot - 1 <= 3;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// A few entries for the case-insensitive lookup to find.
void makeEntries() {
  static const bool made = [] {
    ::mkdir("Sub", 0755);
    ::mkdir("Sub/Inner", 0755);
    wordswap::fuzzing::writeScratchFile("Sub/Prog.Txt", "x");
    wordswap::fuzzing::writeScratchFile("a long host name.txt", "x");
    wordswap::fuzzing::writeScratchFile("CASE.TXT", "x");
    wordswap::fuzzing::writeScratchFile("case.txt", "x");
    return true;
  }();
  static_cast<void>(made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  wordswap::fuzzing::enterScratchFolder();
  makeEntries();
  static const std::string cwd = [] {
    char buffer[4096];
    FUZZ_CHECK(::getcwd(buffer, sizeof buffer) != nullptr);
    return std::string(buffer);
  }();
  static const std::vector<std::string> cwdParts = components(cwd, false);  // "" first: the root

  std::string resolved;
  try {
    resolved = wordswap::resolveFileName(name);
  } catch (const wordswap::RunError& error) {
    const int number = error.number();
    FUZZ_CHECK(number == wordswap::err::BadFileName || number == wordswap::err::DeviceUnavailable ||
               number == wordswap::err::PathNotFound || number == wordswap::err::BadFileNameOrNumber);
    return 0;
  }

  // Absolute and plain.
  FUZZ_CHECK(!resolved.empty() && resolved.front() == '/');
  FUZZ_CHECK(resolved.find('\0') == std::string::npos);
  const std::vector<std::string> parts = components(resolved, false);
  if (resolved != "/") {
    for (std::size_t i = 1; i < parts.size(); ++i) {
      FUZZ_CHECK(!parts[i].empty() && parts[i] != "." && parts[i] != "..");
    }
  }

  // How far up the name goes: the folders from the root down to that depth
  // are the current folder's own.
  std::string_view rest = name;
  bool absolute = !rest.empty() && (rest.front() == '/' || rest.front() == '\\');
  std::size_t depth = absolute ? 0 : cwdParts.size() - 1;
  std::size_t lowest = depth;
  for (const std::string& part : components(rest, true)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      FUZZ_CHECK(depth > 0);  // above the root is refused
      lowest = std::min(lowest, --depth);
    } else {
      ++depth;
    }
  }
  FUZZ_CHECK(parts.size() - 1 >= lowest);
  for (std::size_t i = 1; i <= lowest; ++i) {
    FUZZ_CHECK(parts[i] == cwdParts[i]);
  }

  // Below that, each component is an existing entry or a valid short name.
  std::string path;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    path += "/" + parts[i];
    if (i <= lowest || exists(path)) continue;
    FUZZ_CHECK(isShortForm(parts[i]));
    FUZZ_CHECK(parts[i].find_first_of("*?") == std::string::npos);  // no name is a pattern
  }
  return 0;
}
