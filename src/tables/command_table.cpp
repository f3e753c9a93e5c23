/*
 * Builds the shared table on the first call and returns that same one afterwards.
 */
#include "tables/command_table.h"

namespace wordswap {

CommandTable& commandTable() noexcept {
  static CommandTable table;
  return table;
}

}  // namespace wordswap
