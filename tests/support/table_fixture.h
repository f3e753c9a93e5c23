// Test support: language tables and their files built from a few entries, a table that raises no finding, and the sample tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/command_table.h"
#include "tables/table_text.h"

namespace wordswap::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a whole table file: the given entries first, then filler
// entries whose words occur in no test line (and equal each other, so the
// translator skips them).
std::string tableFileBytes(const Entries& entries);

// Sets the length field of `record` (from 1) of the table file `bytes`.
void setRecordLength(std::string& bytes, std::size_t record, unsigned length);

// Entries whose words hold no other entry's words: Cmd1q to Fgn1q, and on.
CommandTable plainTable();

// The sample table text of a language read and parsed, "FRENCH" for
// examples/tables/FRENCH.txt; its errors are the caller's to look at.
ParsedText parsedSampleTable(std::string_view code);

}  // namespace wordswap::testing
