// Where a language table is looked for: the current folder, then the folders the environment names and those installed with the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordswap {

// What the search reads of the run's environment: the variables (null
// when unset) and the program's own path.
struct SearchEnvironment {
  const char* wordswapTables = nullptr;  // WORDSWAP_TABLES, folders separated by ':'
  const char* dataHome = nullptr;        // XDG_DATA_HOME
  const char* home = nullptr;            // HOME
  const char* dataDirs = nullptr;        // XDG_DATA_DIRS, folders separated by ':'
  std::string executable;                // the program file, as /proc/self/exe names it; "" when unknown
};

SearchEnvironment searchEnvironmentOfThisRun();

// The folders, in the order they are looked in: "." (the current folder);
// each folder of WORDSWAP_TABLES; $XDG_DATA_HOME/wordswap/tables
// ($HOME/.local/share/wordswap/tables when it is unset, empty or
// relative); wordswap/tables in each folder of $XDG_DATA_DIRS
// (/usr/local/share:/usr/share when it is unset or empty); and
// share/wordswap/tables in the folder above the program's own, where
// make install puts the tables. Empty and relative entries are left out,
// and a folder named twice is looked in once.
std::vector<std::string> tableFolders(const SearchEnvironment& environment);

// The path of the file named `name` in `folder`: `folder`/`name` when the
// folder holds it as given, else the entry that matches it without regard
// to letter case (the first in byte order); nothing when there is none. In
// the current folder, ".", the path is the entry's name alone.
std::optional<std::string> findInFolder(const std::string& folder, std::string_view name);

}  // namespace wordswap
