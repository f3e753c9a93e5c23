// Test support: a deliberately naive line translator, each step done literally, to compare the real one against.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tables/command_table.h"

namespace wordswap::testing {

// The guard rules read literally: each row searches the whole line for its
// guard word and compares the window after the first occurrence.
bool referenceGuardSuppresses(std::string_view workingLine, std::string_view english);

// The line translated the slow, obvious way: for every entry, search the
// whole line from its first character after every replacement and rebuild
// the line as prefix + foreign word + remainder.
//
// Meant for tables without entries whose foreign word contains its English
// word and without an empty English word beside a non-empty foreign word
// (with those the literal reading never ends). An entry that makes more than
// `maxReplacementsPerEntry` replacements in the line is taken to run away,
// and the result is then std::nullopt.
std::optional<std::string> referenceTranslateLine(std::string_view line, const CommandTable& table,
                                                  std::size_t maxReplacementsPerEntry = 2000);

}  // namespace wordswap::testing
