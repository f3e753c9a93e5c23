// What in a language table would damage the programs converted with whole words.
#pragma once

#include <vector>

#include "conversion/table_hazards.h"
#include "tables/command_table.h"

namespace wordswap {

// The hazards of a table under the whole-words rule (whole_word_rule.h),
// one finding each, naming the entries and their words. Entry by entry,
// for every entry whose two words differ:
// - an English word that never matches (it begins with a digit, or holds
//   '"', the comment sign A9, a backslash or a line end);
// - a foreign word that holds '"', A9 or a backslash, which changes how
//   the calculator reads the rest of a converted line, or begins with a
//   digit, which the calculator reads as a number and the reversed table
//   never matches;
// then, pair by pair:
// - two English words equal in any letter case with different foreign
//   words (a program's word takes the first entry's, or the one it equals
//   exactly);
// - one foreign word for two different English words, which the reversed
//   table cannot tell apart.
// The order of the entries is no hazard here: it matters only among equal
// English words.
std::vector<TableFinding> findWholeWordHazards(const CommandTable& table);

}  // namespace wordswap
