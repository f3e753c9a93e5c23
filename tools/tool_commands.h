// The table tool's commands: dump, build and check, each giving the tool's exit status.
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

}  // namespace wordswap::tool
