// Test support: what a whole conversion must give, worked out the naive way, and the checks every run must pass however it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"
#include "support/reference_lines.h"
#include "tables/command_table.h"

namespace wordswap::testing {

// The complete temp.txt for a program file and a loaded table: five header
// lines (the last one read repeated when the file is shorter), every body
// line translated by the reference translator up to and including a stop
// marker, each followed by CR LF. Nothing when the reference translator
// gives up on the table.
std::optional<std::string> referenceConversion(std::string_view programBytes, const CommandTable& table);

// What a run leaves behind and must not have changed.
struct RunInputs {
  std::filesystem::path folder;
  std::string programName;
  std::string programBytes;
  std::string tableName;
  std::optional<std::string> tableBytes;  // nothing: there is no table file
  std::optional<std::string> oldTemp;     // temp.txt before the run, if any
};

// Checks that hold for every run, whatever it met: it ended by itself with
// status 0 or 255; the program file and the table file are byte for byte as
// they were (a missing table is not created); "Done. No errors reported."
// only with status 0; status 0 only with temp.txt complete (`complete`),
// or after a break with temp.txt untouched; status 255 with temp.txt as it
// was before the run (or still missing), and with the failure report on the
// console when `outputSeen` (the console output was not cut).
// Without `complete` (a table that the reference translator cannot follow)
// only the presence of temp.txt is checked after status 0.
void expectSoundEnding(const ProcessResult& result, const RunInputs& inputs,
                       const std::optional<std::string>& complete, bool outputSeen = true);

}  // namespace wordswap::testing
