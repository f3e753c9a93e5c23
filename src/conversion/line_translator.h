// The line translator: every entry's English word replaced by its foreign word, under the twelve guard rules.
#pragma once

#include <string>
#include <string_view>

#include "tables/command_table.h"

namespace wordswap {

// The line with the table applied, entry after entry in table order.
std::string translateLine(std::string_view line, const CommandTable& table);

// True when a guard rule forbids replacing `english` in the working line.
bool guardSuppresses(std::string_view workingLine, std::string_view english);

}  // namespace wordswap
