// Test support: the table tool as a process.
#include "support/table_tool.h"

#include <utility>

namespace wordswap::testing {

ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args) {
  ProcessOptions options;
  options.args = std::move(args);
  options.workingDir = folder.path();
  return runProcess(WORDSWAP_TABLE_EXE, options);
}

}  // namespace wordswap::testing
