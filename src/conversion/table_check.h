// What the check finds in a table under either rule of words, and the table that turns a conversion back into English.
#pragma once

#include <vector>

#include "conversion/table_hazards.h"
#include "conversion/word_rule.h"
#include "tables/command_table.h"

namespace wordswap {

// The findings of a table that the converter takes, in the check's order:
// the words that hold a control byte, then the hazards under `rule`
// (findTableHazards, or findWholeWordHazards for whole words).
std::vector<TableFinding> checkTable(const CommandTable& table, WordRule rule);

// The table that turns a conversion under `rule` back into English: the
// order of reversedTable, or for whole words, which need no order, every
// entry's words swapped where they stand (swappedWords).
CommandTable reversedUnder(const CommandTable& table, WordRule rule);

}  // namespace wordswap
