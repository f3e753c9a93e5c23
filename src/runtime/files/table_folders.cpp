// The folders of the table search, and a name looked up in one.
#include "runtime/files/table_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace wordswap {
namespace {

char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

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
    if (colon == std::string_view::npos) return entries;
    rest.remove_prefix(colon + 1);
  }
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

// The folder of the tables installed with the program at `executable`:
// share/wordswap/tables beside the folder the program lies in.
std::string installedTables(const std::string& executable) {
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::string folder = executable.substr(0, slash);
  const std::size_t above = folder.rfind('/');
  if (above == std::string::npos) return {};
  return folder.substr(0, above) + "/share/wordswap/tables";
}

}  // namespace

SearchEnvironment searchEnvironmentOfThisRun() {
  SearchEnvironment environment;
  environment.wordswapTables = std::getenv("WORDSWAP_TABLES");
  environment.dataHome = std::getenv("XDG_DATA_HOME");
  environment.home = std::getenv("HOME");
  environment.dataDirs = std::getenv("XDG_DATA_DIRS");
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof path) environment.executable.assign(path, length);
  return environment;
}

std::vector<std::string> tableFolders(const SearchEnvironment& environment) {
  std::vector<std::string> folders{"."};
  for (std::string& folder : absoluteEntries(environment.wordswapTables)) folders.push_back(std::move(folder));
  if (environment.dataHome != nullptr && isAbsolute(environment.dataHome)) {
    folders.push_back(std::string(environment.dataHome) + "/wordswap/tables");
  } else if (environment.home != nullptr && isAbsolute(environment.home)) {
    folders.push_back(withoutTrailingSlashes(environment.home) + "/.local/share/wordswap/tables");
  }
  std::vector<std::string> dataDirs = absoluteEntries(environment.dataDirs);
  if (environment.dataDirs == nullptr || *environment.dataDirs == '\0') dataDirs = {"/usr/local/share", "/usr/share"};
  for (const std::string& folder : dataDirs) folders.push_back(withoutTrailingSlashes(folder) + "/wordswap/tables");
  const std::string installed = installedTables(environment.executable);
  if (!installed.empty()) folders.push_back(installed);
  std::vector<std::string> distinct;
  for (std::string& folder : folders) {
    folder = withoutTrailingSlashes(std::move(folder));
    if (std::find(distinct.begin(), distinct.end(), folder) == distinct.end()) distinct.push_back(std::move(folder));
  }
  return distinct;
}

std::optional<std::string> findInFolder(const std::string& folder, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const auto pathOf = [&folder](std::string_view entry) {
    return folder == "." ? std::string(entry) : folder + "/" + std::string(entry);
  };
  const std::string exact = pathOf(name);
  struct stat status {};
  if (::lstat(exact.c_str(), &status) == 0) return exact;
  DIR* const listing = ::opendir(folder.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> first;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entryName(entry->d_name);
    if (equalsIgnoringCase(entryName, name) && (!first || entryName < *first)) first = std::string(entryName);
  }
  ::closedir(listing);
  if (!first) return std::nullopt;
  return pathOf(*first);
}

}  // namespace wordswap
