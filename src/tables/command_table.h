// The CommandTable: 273 pairs of an English command word and its translation, as a table file holds them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace wordswap {

inline constexpr std::size_t kCommandCount = 273;
inline constexpr std::size_t kMaxWordLength = 126;

struct CommandPair {
  std::string english;
  std::string foreign;
};

// Entry n of the table is element n - 1.
using CommandTable = std::array<CommandPair, kCommandCount>;

}  // namespace wordswap
