// Test support: the table tool run as a process in a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace wordswap::testing {

// wordswap-table with `args`, in `folder`.
ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args);

}  // namespace wordswap::testing
