// Finding and reading a language's table file: the dialogue's, with its progress lines, and the run for scripts'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/failures/endings.h"
#include "tables/command_table.h"

namespace wordswap {

// The steps of the dialogue's loading of a table; the number is the offset
// of the address a failure report shows (0201:0002 for Open).
enum class TableStep : std::uint16_t {
  Names = 1,             // the table file's name and the language's
  Open = 2,              // the table file found and opened
  EnglishWords = 3,      // the file read whole, and its 273 English words
  EnglishDone = 4,       // "Done."
  ForeignProgress = 5,   // "Getting French commands..."
  ForeignWords = 6,      // its 273 translations
  ForeignDone = 7,       // "Done."
};
constexpr Operation operationOf(TableStep) { return Operation::LoadCommandTable; }

// A damaged table ends the run, also once the mode is armed; progress text
// that cannot be shown does not stop a conversion.
constexpr std::optional<OnFailure> onFailureOf(TableStep step) {
  switch (step) {
    case TableStep::Names:
    case TableStep::Open:
    case TableStep::EnglishWords:
    case TableStep::ForeignWords:
      return OnFailure::Report;
    case TableStep::EnglishDone:
    case TableStep::ForeignProgress:
    case TableStep::ForeignDone:
      return OnFailure::Skip;
  }
  return std::nullopt;  // a number that names no step
}

// The table in the language's table file, read whole, with the progress
// text completed. Only a whole table is taken, every record read as
// decodeRecord (table_file.h) reads it: a table that cannot be opened
// (nothing is created in its place), an empty word or a length above 126
// (59), or a file that ends before its 546th word is complete (62) raises
// RunError, which ends the run with the report.
CommandTable loadCommandTable(std::string_view languageCode);

// The table search: the path of the language's table file `fileName` in
// the first folder that holds it (table_folders.h), the current folder's
// found by the program's name rule when `programNameRule` (the dialogue's
// runs) and like the other folders' otherwise; nothing when no folder
// holds it. Every folder looked in is added to `lookedIn`, "." for the
// current one.
std::optional<std::string> findTableFile(std::string_view fileName, bool programNameRule,
                                         std::vector<std::string>& lookedIn);

// The table in the file at `path`, taken as given, read whole, each record
// as decodeRecord reads it, for a run that converts several files. Raises
// RunError (with the errno and the path) when the file cannot be opened or
// read; for a table the converter refuses, fills `refusal` with why (its
// first TableFault's refusal), instead.
CommandTable readTableFile(const std::string& path, std::string& refusal);

}  // namespace wordswap
