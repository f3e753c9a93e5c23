// Test support: the table tool as a process.
#include "support/table_tool.h"

#include <utility>

namespace wordswap::testing {

// Gathers the arguments, folder, input and optional append target into one ProcessOptions for
// runProcess. Arguments and target come by value and are moved in, input is copied.
ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args, const std::string& input,
                           std::optional<std::filesystem::path> appendedTo) {
  ProcessOptions options;
  options.args = std::move(args);
  options.workingDir = folder.path();
  options.input = input;
  options.outputAppendedTo = std::move(appendedTo);
  return runProcess(WORDSWAP_TABLE_EXE, options);
}

}  // namespace wordswap::testing
