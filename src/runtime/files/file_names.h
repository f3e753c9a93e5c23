// The program's file-name rule on this host: separators, dot components, 8.3 forms and case-insensitive lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordswap {

// A name resolved to a host path.
struct HostName {
  std::string directory;  // without a trailing slash ("" for the root); absolute by the name rule
  std::string leaf;       // the last component; empty for the root itself

  std::string path() const {
    if (directory == ".") return leaf;  // a bare name taken as given
    return leaf.empty() && directory.empty() ? "/" : directory + "/" + leaf;
  }
};

// Applies the name rule. Raises 68 for a drive letter, 64 for a bad name
// (characters, the wildcards * and ? among them, leading dot, ".." above
// the root, empty components, a long component that matches no entry and
// has no 8.3 form). Each component is matched case-insensitively against the
// host directory, an exact match first; among several case-insensitive
// matches the first in byte order is taken. A component that matches
// nothing keeps the spelling given (so a created file is named as the
// program names it).
HostName resolveHostName(std::string_view name);

// A host path taken exactly as given, relative to the current folder unless
// it starts with "/": its folder ("." for a bare name) and its last
// component (empty when the path ends with "/").
HostName hostNameAsGiven(std::string_view path);

// How a name stands for a host file: by the program's name rule above
// (resolveHostName), or as a host path exactly as given (hostNameAsGiven).
enum class NameRule { Program, AsGiven };

HostName hostNameFor(std::string_view name, NameRule rule);

// The host path that a name stands for, by the program's name rule.
std::string resolveFileName(std::string_view name);

// True when both names stand for existing files that are the same host
// file (same device and inode, so also through a link); raises nothing.
bool namesSameFile(std::string_view first, std::string_view second, NameRule secondRule = NameRule::Program) noexcept;

// The entry of `directory` ("" for the root) that `component` names: the
// component itself when it exists as spelled, else the first entry in byte
// order that matches it without regard to letter case; nothing when none
// does.
std::optional<std::string> matchingEntry(const std::string& directory, std::string_view component);

}  // namespace wordswap
