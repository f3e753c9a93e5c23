// Test support: language table files built from a few entries.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wordswap::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a whole table file: the given entries first, then filler
// entries whose words occur in no test line (and equal each other, so the
// translator skips them).
std::string tableFileBytes(const Entries& entries);

}  // namespace wordswap::testing
