// The table tool's commands: dump, build, check and reverse, each giving the tool's exit status.
#pragma once

#include <string>

namespace wordswap::tool {

// The 273 entries of a table file as text on standard output.
int dump(const std::string& file);

// A table file written from a text; what check would find in it goes to
// standard error first, and the table is built all the same.
int build(const std::string& textFile, const std::string& tableFile);

// What would make the converter refuse a table file or a text (a name
// ending in .txt), and what would damage converted programs, on standard
// output.
int check(const std::string& file);

// A table file that turns the language of a table file or text back into
// English (reversedTable), written whole; what check would find in it goes
// to standard error, and then the status is kProblemsFound. `outFile`
// must not be the table itself.
int reverse(const std::string& tableFile, const std::string& outFile);

}  // namespace wordswap::tool
