// Test support: the table tool run as a process in a scratch folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace wordswap::testing {

// wordswap-table with `args`, in `folder`, standard input `input`, standard
// output a pipe or, with `appendedTo`, that file opened for appending.
ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args, const std::string& input = "",
                           std::optional<std::filesystem::path> appendedTo = std::nullopt);

}  // namespace wordswap::testing
