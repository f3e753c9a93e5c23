// Test support: the table tool as a process, and a plain table.
#include "support/table_tool.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace wordswap::testing {

ProcessResult runTableTool(const ScratchDir& folder, std::vector<std::string> args) {
  ProcessOptions options;
  options.args = std::move(args);
  options.workingDir = folder.path();
  return runProcess(WORDSWAP_TABLE_EXE, options);
}

std::vector<std::string> folderContents(const ScratchDir& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

CommandTable plainTable() {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {"Cmd" + std::to_string(i + 1) + "q", "Fgn" + std::to_string(i + 1) + "q"};
  }
  return table;
}

}  // namespace wordswap::testing
