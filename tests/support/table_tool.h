// Test support: the table tool run as a process in a scratch folder, and a table that raises no finding.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"
#include "tables/command_table.h"

namespace wordswap::testing {

// wordswap-table with `args`, in `folder`.
ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args);

// Entries whose words hold no other entry's words: Cmd1q to Fgn1q, and on.
CommandTable plainTable();

}  // namespace wordswap::testing
