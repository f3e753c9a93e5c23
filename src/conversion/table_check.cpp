#include "conversion/table_check.h"

#include <iterator>

#include "conversion/table_order.h"
#include "conversion/whole_word_hazards.h"

namespace wordswap {

std::vector<TableFinding> checkTable(const CommandTable& table, WordRule rule) {
  std::vector<TableFinding> findings = findControlBytes(table);
  std::vector<TableFinding> hazards =
      rule == WordRule::WholeWords ? findWholeWordHazards(table) : findTableHazards(table);
  findings.insert(findings.end(), std::make_move_iterator(hazards.begin()), std::make_move_iterator(hazards.end()));
  return findings;
}

CommandTable reversedUnder(const CommandTable& table, WordRule rule) {
  return rule == WordRule::WholeWords ? swappedWords(table) : reversedTable(table);
}

}  // namespace wordswap
