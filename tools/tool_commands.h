// The table tool's commands: dump, build, check and reverse, each giving the tool's exit status.
#pragma once

#include <string>

#include "conversion/word_rule.h"

namespace wordswap::tool {

// The 273 entries of a table file as text on standard output.
int dump(const std::string& file);

// A table file written from a text; what check would find in it goes to
// standard error first, and the table is built all the same.
int build(const std::string& textFile, const std::string& tableFile);

// What would make the converter refuse a table file or a text (a name
// ending in .txt), and what would damage programs converted by `rule`, on
// standard output: under the table's rule the order findings
// (findTableHazards), with whole words those of findWholeWordHazards.
int check(const std::string& file, WordRule rule = WordRule::Table);

// A table file that turns the language of a table file or text back into
// English, written whole: reversedTable, or with whole words the words
// swapped in table order (swappedWords); what check with the same rule
// would find in it goes to standard error, and then the status is
// kProblemsFound. `outFile` must not be the table itself.
int reverse(const std::string& tableFile, const std::string& outFile, WordRule rule = WordRule::Table);

}  // namespace wordswap::tool
