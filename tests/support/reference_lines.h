// Test support: the text lines of a file's bytes by the line rules, worked out one byte at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordswap::testing {

// CR ends a line and takes one LF right after it; any other LF ends a line
// too; zero bytes are dropped; Ctrl-Z ends the data.
std::vector<std::string> referenceLines(std::string_view bytes);

}  // namespace wordswap::testing
