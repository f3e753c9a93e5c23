// The program's file-name rule on this host: separators, dot components, 8.3 forms, wildcards and case-insensitive lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordswap {

// A name resolved to a host path.
struct HostName {
  std::string directory;  // absolute, without a trailing slash ("" for the root)
  std::string leaf;       // the last component; empty for the root itself
  bool leafIsPattern = false;  // the leaf holds * or ?

  std::string path() const { return leaf.empty() && directory.empty() ? "/" : directory + "/" + leaf; }
};

// Applies the name rule. Raises 68 for a drive letter, 64 for a bad name
// (characters, leading dot, ".." above the root, empty components, a long
// component that matches no entry and has no 8.3 form, wildcards before the
// last component). Each component is matched case-insensitively against the
// host directory, an exact match first; among several case-insensitive
// matches the first in byte order is taken. A component that matches
// nothing keeps the spelling given (so a created file is named as the
// program names it).
HostName resolveHostName(std::string_view name);

// The 8.3 form of a component: a name part longer than 8 goes on as the
// extension, the extension is cut to 3; nothing for a second dot.
std::optional<std::string> shortNameForm(std::string_view component);

// Whether a host entry name matches a pattern with * and ?, letters
// compared case-insensitively; "x.*" also matches "x" without a dot.
bool matchesWildcards(std::string_view pattern, std::string_view entry) noexcept;

bool hasWildcards(std::string_view component) noexcept;

}  // namespace wordswap
