// The harmless order of a table's entries: what moves, what keeps its place, and rings that no order satisfies.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "conversion/table_hazards.h"
#include "conversion/table_order.h"
#include "support/table_fixture.h"

namespace wordswap {
namespace {

using testing::plainTable;

// 0, 1, 2, ... with the first places given.
std::vector<std::size_t> orderStartingWith(std::vector<std::size_t> first) {
  std::vector<std::size_t> order(kCommandCount);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::copy(first.begin(), first.end(), order.begin());
  return order;
}

TEST(TableOrder, AHarmlessTableKeepsItsOrder) {
  EXPECT_EQ(harmlessOrder(plainTable()), orderStartingWith({}));
  // A word that its guard row protects inside the longer one may come first.
  CommandTable table = plainTable();
  table[0] = {"Disp", "D"};
  table[1] = {"DispG", "G"};
  EXPECT_EQ(harmlessOrder(table), orderStartingWith({}));
}

// If must follow EndIf: it waits while the entries after it that may stand
// take their places, and an entry of two equal words keeps its own.
TEST(TableOrder, AWordInsideALaterOneMovesAfterItAndKeptEntriesStay) {
  CommandTable table = plainTable();
  table[2] = {"If", "SI"};
  table[3] = {"Lbl", "Lbl"};
  table[5] = {"EndIf", "FINSI"};
  const std::vector<std::size_t> order = harmlessOrder(table);
  EXPECT_EQ(order, orderStartingWith({0, 1, 4, 3, 5, 2}));
  CommandTable ordered;
  for (std::size_t place = 0; place < order.size(); ++place) {
    ordered[place] = table[order[place]];
  }
  EXPECT_FALSE(findTableHazards(table).empty());
  EXPECT_TRUE(findTableHazards(ordered).empty());
}

// Each foreign word holds the next entry's English word: every order
// harms, the ring stays together in table order, and check names it.
TEST(TableOrder, ARingThatNoOrderSatisfiesStaysTogether) {
  CommandTable table = plainTable();
  table[10] = {"Aq", "xBqx"};
  table[11] = {"Bq", "xCqx"};
  table[12] = {"Cq", "xAqx"};
  table[20] = {"If", "SI"};  // moved after EndIf all the same
  table[30] = {"EndIf", "FINSI"};
  // Each must come before the next: the second harms the first if first.
  for (const std::size_t at : {10, 11, 12}) {
    const std::size_t next = at == 12 ? 10 : at + 1;
    EXPECT_TRUE(orderHarms(table[at], table[next])) << at;
    EXPECT_FALSE(orderHarms(table[next], table[at])) << at;
  }
  const std::vector<std::size_t> order = harmlessOrder(table);
  std::vector<std::size_t> expected = orderStartingWith({});
  expected.erase(expected.begin() + 20);
  expected.insert(expected.begin() + 30, 20);
  EXPECT_EQ(order, expected);
  CommandTable ordered;
  for (std::size_t place = 0; place < order.size(); ++place) {
    ordered[place] = table[order[place]];
  }
  std::vector<std::pair<std::size_t, std::size_t>> named;
  for (const TableFinding& finding : findTableHazards(ordered)) {
    named.emplace_back(finding.entry, finding.other);
  }
  EXPECT_EQ(named, (std::vector<std::pair<std::size_t, std::size_t>>{{11, 12}, {12, 13}}));
}

TEST(TableOrder, TheReversedTableSwapsTheWordsOfEveryEntry) {
  CommandTable table = plainTable();
  table[0] = {"Disp", "AFF"};
  table[1] = {"DispG", "AFFG"};
  const CommandTable reversed = reversedTable(table);
  EXPECT_EQ(reversed[0].english, "AFFG");
  EXPECT_EQ(reversed[0].foreign, "DispG");
  EXPECT_EQ(reversed[1].english, "AFF");
  EXPECT_EQ(reversed[1].foreign, "Disp");
  for (std::size_t i = 2; i < table.size(); ++i) {
    EXPECT_EQ(reversed[i].english, table[i].foreign);
    EXPECT_EQ(reversed[i].foreign, table[i].english);
  }
}

}  // namespace
}  // namespace wordswap
