// Test support: the table tool as a process, and a plain table.
#include "support/table_tool.h"

#include <utility>

namespace wordswap::testing {

ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args) {
  ProcessOptions options;
  options.args = std::move(args);
  options.workingDir = folder.path();
  return runProcess(WORDSWAP_TABLE_EXE, options);
}

CommandTable plainTable() {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {"Cmd" + std::to_string(i + 1) + "q", "Fgn" + std::to_string(i + 1) + "q"};
  }
  return table;
}

}  // namespace wordswap::testing
