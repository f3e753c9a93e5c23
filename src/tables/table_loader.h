// Loading the chosen language's table file into the CommandTable, with its progress lines.
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

// The table file's name and the language's display name for a LanguageCode.
struct LanguageNames {
  std::string fileName;
  std::string displayName;
};
LanguageNames languageNames(std::string_view languageCode);

// Fills commandTable() from the language's table file on channel 5, which
// stays open, and completes the progress text. Only a whole table is taken,
// every record read as decodeRecord (table_file.h) reads it: a table that
// cannot be opened (nothing is created in its place), an empty
// word or a length above 126 (59), or a file that ends before its 546th word
// is complete (62) raises RunError, which ends the run with the report.
void loadCommandTable(std::string_view languageCode);

}  // namespace wordswap
