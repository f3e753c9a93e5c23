// The folders of the table search, and a name looked up in one.
#include "runtime/files/table_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/files/file_names.h"

namespace wordswap {
namespace {

// Builds the ordered list of folders to search, then resolves a file name inside one of them. The
// environment is read once into a plain struct, and the list is computed from that struct alone,
// without touching the disk, so folders that do not exist stay in it. Only the name lookup
// consults a folder's entries, one folder per call, which leaves the walk through the list to the
// caller.
bool isAbsolute(std::string_view path) { return path.starts_with('/'); }

// The absolute entries of a list of folders separated by ':'.
std::vector<std::string> absoluteEntries(const char* list) {
  std::vector<std::string> entries;
  if (list == nullptr) return entries;
  std::string_view rest(list);
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (isAbsolute(entry)) entries.emplace_back(entry);
    // Without a colon, substr(0, npos) took the whole remainder, so the last entry is handled
    // before returning: "/a::b:/c" gives "/a" and "/c".
    if (colon == std::string_view::npos) return entries;
    rest.remove_prefix(colon + 1);
  }
}

// The size test keeps the root "/" from shrinking to an empty path.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

// The folder of the tables installed with the program at `executable`:
// share/wordswap/tables beside the folder the program lies in.
std::string installedTables(const std::string& executable) {
  const std::size_t slash = executable.rfind('/');
  // "/opt/bin/wordswap" gives the folder "/opt/bin" and then "/opt/share/wordswap/tables"; a
  // program directly in the root has no folder above its own.
  if (slash == std::string::npos || slash == 0) return {};
  const std::string folder = executable.substr(0, slash);
  const std::size_t above = folder.rfind('/');
  if (above == std::string::npos) return {};
  return folder.substr(0, above) + "/share/wordswap/tables";
}

}  // namespace

SearchEnvironment searchEnvironmentOfThisRun() {
  SearchEnvironment environment;
  // These pointers are borrowed from the process environment, so the struct must be used before
  // anything changes those variables.
  environment.wordswapTables = std::getenv("WORDSWAP_TABLES");
  environment.dataHome = std::getenv("XDG_DATA_HOME");
  environment.home = std::getenv("HOME");
  environment.dataDirs = std::getenv("XDG_DATA_DIRS");
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
  // counts as unknown.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof path) environment.executable.assign(path, length);
  return environment;
}

std::vector<std::string> tableFolders(const SearchEnvironment& environment) {
  std::vector<std::string> folders{"."};
  // Each folder once, without the slashes it may end with.
  const auto add = [&folders](std::string folder) {
    folder = withoutTrailingSlashes(std::move(folder));
    // Paths are compared as text, and a repeated folder keeps its earliest place.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  };
  // `sub` (starting with "/") in the folder `base`.
  const auto below = [](std::string base, std::string_view sub) {
    while (base.ends_with('/')) base.pop_back();
    return base + std::string(sub);
  };
  for (std::string& folder : absoluteEntries(environment.wordswapTables)) add(std::move(folder));
  if (environment.dataHome != nullptr && isAbsolute(environment.dataHome)) {
    add(below(environment.dataHome, "/wordswap/tables"));
  } else if (environment.home != nullptr && isAbsolute(environment.home)) {
    add(below(environment.home, "/.local/share/wordswap/tables"));
  }
  std::vector<std::string> dataDirs = absoluteEntries(environment.dataDirs);
  // A non-empty list holding only relative entries does not bring in these defaults.
  if (environment.dataDirs == nullptr || *environment.dataDirs == '\0') dataDirs = {"/usr/local/share", "/usr/share"};
  for (std::string& folder : dataDirs) add(below(std::move(folder), "/wordswap/tables"));
  std::string installed = installedTables(environment.executable);
  if (!installed.empty()) add(std::move(installed));
  return folders;
}

std::optional<std::string> findInFolder(const std::string& folder, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const std::optional<std::string> entry = matchingEntry(folder, name);
  if (!entry) return std::nullopt;
  return folder == "." ? *entry : folder + "/" + *entry;
}

}  // namespace wordswap
