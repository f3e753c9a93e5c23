// An order of a table's entries in which none harms a later one where another order avoids it; the reversed table.
#pragma once

#include <cstddef>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// The entries of `table` (indexes from 0), in the order they are to stand.
// Wherever one order of two entries harms programs (orderHarms) and the
// other does not, the harmless one is kept: a word found inside another
// comes after it, and an entry whose foreign word holds another entry's
// English word comes after that entry. Otherwise the table's order
// stands: each place takes the earliest entry that may stand there.
// Entries that are never applied (two equal words, or an empty word) keep
// their places. Where no order avoids harm (a ring of entries, each of
// which should come before the next), the ring's entries stand together,
// in table order, where the earliest of them may; check then names the
// harm.
std::vector<std::size_t> harmlessOrder(const CommandTable& table);

// Every entry's two words swapped, in table order: the table that turns
// the language back into English under the whole-words rule, where the
// first of two entries still wins and no other order matters.
CommandTable swappedWords(const CommandTable& table);

// The table that turns the language back into English under the table's
// rule: swappedWords in harmlessOrder of the swapped entries.
CommandTable reversedTable(const CommandTable& table);

}  // namespace wordswap
