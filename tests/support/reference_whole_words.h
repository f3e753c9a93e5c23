// Test support: a deliberately naive reading of the whole-words rule, to compare the translator against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap::testing {

// The line translated the slow, obvious way: which bytes are code marked
// first, and at every byte where a word may begin every entry of the table
// tried in turn, the best candidate kept (longest, then exact before any
// case, then the earliest entry).
std::string referenceWholeWords(std::string_view line, const CommandTable& table);

// The strings (from '"' to '"' or the line's end) and the comment (from
// the byte A9 outside a string on) of a line, in order.
std::vector<std::string> stringsAndComments(std::string_view line);

}  // namespace wordswap::testing
