// wordswap-table reverse as a process: words swapped, entries reordered, what no order makes safe, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/process.h"
#include "support/table_fixture.h"
#include "support/table_tool.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

using testing::plainTable;
using testing::ProcessResult;
using testing::runTableTool;
using testing::ScratchDir;

// A table whose reverse must be reordered: in the foreign words, AFF lies
// inside AFFG and SI inside FINSI, while the English words let the
// shorter come first (a guard row protects Disp in DispG; If comes after
// EndIf). Entry 5 keeps its word.
CommandTable tableToReverse() {
  CommandTable table = plainTable();
  table[1] = {"Disp", "AFF"};
  table[2] = {"DispG", "AFFG"};
  table[4] = {"Lbl", "Lbl"};
  table[7] = {"EndIf", "FINSI"};
  table[8] = {"If", "SI"};
  return table;
}

// The reverse of tableToReverse: the words swapped, AFFG before AFF and
// FINSI before SI, the rest in its order, entry 5 in its place.
CommandTable expectedReverse() {
  const CommandTable table = tableToReverse();
  CommandTable reversed;
  const std::size_t order[] = {0, 2, 1, 3, 4, 5, 6, 7, 8};
  for (std::size_t place = 0; place < table.size(); ++place) {
    const CommandPair& pair = table[place < std::size(order) ? order[place] : place];
    reversed[place] = {pair.foreign, pair.english};
  }
  return reversed;
}

TEST(TableReverse, SwapsTheWordsAndPutsAWordFoundInsideAnotherAfterIt) {
  ScratchDir folder;
  folder.write("T.bin", encodeTable(tableToReverse()));
  folder.write("T.txt", formatTableText(tableToReverse()));
  EXPECT_EQ(runTableTool(folder, {"check", "T.bin"}).exitStatus, 0);
  for (const std::string table : {"T.bin", "T.txt"}) {
    SCOPED_TRACE(table);
    const ProcessResult result = runTableTool(folder, {"reverse", table, "BACK.bin"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(folder.read("BACK.bin"), encodeTable(expectedReverse()));
    const ProcessResult checked = runTableTool(folder, {"check", "BACK.bin"});
    EXPECT_EQ(checked.exitStatus, 0);
    EXPECT_EQ(checked.output, "BACK.bin: 273 entries, no problems found\n");
  }
  // Reversed again, the words are those of the table; the order is one
  // that check passes.
  const ProcessResult again = runTableTool(folder, {"reverse", "BACK.bin", "AGAIN.bin"});
  EXPECT_EQ(again.exitStatus, 0) << again.errors;
  EXPECT_EQ(runTableTool(folder, {"check", "AGAIN.bin"}).exitStatus, 0);
}

// What no order makes safe is named, by OUT's entries, on standard error;
// OUT is written all the same.
TEST(TableReverse, ReportsWhatNoOrderMakesSafeAndWritesTheTableAllTheSame) {
  ScratchDir folder;
  CommandTable table = plainTable();
  table[1] = {"Disp", "AFF"};
  table[6] = {"Output", "AFF"};  // two English words, one translation
  // Reversed, each foreign word holds the other's English word: Mq to Kq
  // and Kq to Mqz harm each other in either order.
  table[10] = {"Kq", "Mq"};
  table[11] = {"Mqz", "Kq"};
  folder.write("T.txt", formatTableText(table));
  const ProcessResult result = runTableTool(folder, {"reverse", "T.txt", "BACK.bin"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "wordswap-table: BACK.bin: entries 2 and 7: the same English word \"AFF\": \":AFF\" becomes \":Disp\"\n"
            "wordswap-table: BACK.bin: entries 11 and 12: the foreign word \"Kq\" (entry 11) contains the later "
            "English word \"Kq\" (entry 12), which would change it again: \":Mq\" becomes \":Mqz\"\n");
  const DecodedTable back = decodeTable(folder.read("BACK.bin"));
  ASSERT_TRUE(back.faults.empty());
  EXPECT_EQ(back.table[1].english, "AFF");
  EXPECT_EQ(back.table[1].foreign, "Disp");
  EXPECT_EQ(back.table[6].foreign, "Output");
  EXPECT_EQ(back.table[10].english, "Mq");
  EXPECT_EQ(back.table[11].english, "Kq");
  EXPECT_EQ(runTableTool(folder, {"check", "BACK.bin"}).exitStatus, 1);
}

TEST(TableReverse, RefusesATableThatCannotBeRead) {
  ScratchDir folder;
  std::string bytes = encodeTable(plainTable());
  bytes[4 * 128] = 0;
  folder.write("BAD.bin", bytes);
  folder.write("BAD.txt", "a\tb\n");
  const struct {
    std::string table;
    std::string errors;
  } cases[] = {
      {"BAD.bin",
       "wordswap-table: BAD.bin: record 5 (English word of entry 5): length 0, but a word needs 1 to 126 bytes; "
       "the converter stops with 59 \"Bad record length\"\n"},
      {"BAD.txt", "wordswap-table: BAD.txt: line 2: the text ends after 1 entry; a table holds exactly 273\n"},
      {"NONE.bin", "wordswap-table: NONE.bin: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const ProcessResult result = runTableTool(folder, {"reverse", c.table, "OUT.bin"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_FALSE(folder.exists("OUT.bin"));
  }
  const ProcessResult usage = runTableTool(folder, {"reverse", "BAD.bin"});
  EXPECT_EQ(usage.exitStatus, 2);
  EXPECT_EQ(usage.errors.substr(0, usage.errors.find('\n') + 1),
            "wordswap-table: reverse: wrong number of arguments\n");
}

}  // namespace
}  // namespace wordswap
