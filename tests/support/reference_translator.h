// Test support: a deliberately naive line translator, each step done literally, to compare the real one against, and what the real rule's guard rows say.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tables/command_table.h"

namespace wordswap::testing {

// The guard rows read literally, each written out on its own: whether the
// occurrence of `english` that starts at position `p` (from 1) of `line`
// is protected, by what follows it or, for Text, what comes before it.
bool referenceProtects(const std::string& line, std::size_t p, std::string_view english);

// The line translated the slow, obvious way: for every entry, search the
// whole line from its first character for the first occurrence that no
// guard row protects, after every replacement, and rebuild the line as
// prefix + foreign word + remainder. An entry whose foreign word contains
// its English word searches on from right after the foreign word it put in
// instead, and so replaces each occurrence once.
//
// Meant for tables without an empty English word beside a non-empty
// foreign word (with those the literal reading never ends). An entry that
// makes more than `maxReplacementsPerEntry` replacements in the line is
// taken to run away, and the result is then std::nullopt.
std::optional<std::string> referenceTranslateLine(std::string_view line, const CommandTable& table,
                                                  std::size_t maxReplacementsPerEntry = 2000);

// Not the reference but the program's own rule, to hold against
// referenceProtects: whether the guard row of `english` protects the
// occurrence of `english` that starts at `at` (from 0) of `line`; false
// for a word without a row.
bool ruleProtects(std::string_view line, std::size_t at, std::string_view english);

}  // namespace wordswap::testing
