// wordswap-table check -w and reverse -w as processes: what matters to whole words instead of the order, and the
// reversed table in table order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// One entry or pair for each finding of whole words, and If before EndIf,
// which only the table's rule minds.
CommandTable tableOfHazards() {
  CommandTable table = plainTable();
  table[1] = {"2pi", "DEUXPI"};
  table[2] = {"a\"b", "X"};
  table[3] = {"\\->\\", "TO"};
  table[4] = {"\xA9x", "C"};
  table[5] = {"a\nb", "N"};
  table[6] = {"Disp", "AFF\"X"};
  table[7] = {"Line", "LIN\\"};
  table[8] = {"Text", "\xA9T"};
  table[9] = {"Pause", "2P"};
  table[10] = {"If", "SI"};
  table[11] = {"EndIf", "FINSI"};
  table[12] = {"ENDIF", "FIN"};
  table[13] = {"Output", "SORTIE"};
  table[14] = {"Output", "SORT"};
  table[15] = {"ClrIO", "EFF"};
  table[16] = {"ClrHome", "EFF"};
  table[17] = {"Stop", "Stop"};
  table[18] = {"STOP", "STOP"};  // two entries that keep their words change nothing
  return table;
}

const std::string kHazards =
    "entry 2: the English word \"2pi\" begins with a digit; as a whole word it never matches\n"
    "entry 3: the English word \"a\"b\" holds a quotation mark; as a whole word it never matches\n"
    "entry 4: the English word \"\\\\->\\\\\" holds a backslash; as a whole word it never matches\n"
    "entry 5: the English word \"\\xA9x\" holds the comment sign A9; as a whole word it never matches\n"
    "entry 6: the English word \"a\\nb\" holds a line end; as a whole word it never matches\n"
    "entry 7: the foreign word \"AFF\"X\" holds a quotation mark, which changes how the calculator reads the "
    "rest of a converted line\n"
    "entry 8: the foreign word \"LIN\\\\\" holds a backslash, which changes how the calculator reads the rest of "
    "a converted line\n"
    "entry 9: the foreign word \"\\xA9T\" holds the comment sign A9, which changes how the calculator reads the "
    "rest of a converted line\n"
    "entry 10: the foreign word \"2P\" begins with a digit, which the calculator reads as a number and the "
    "reversed table never matches\n"
    "entries 12 and 13: the English words \"EndIf\" and \"ENDIF\" are one word in any letter case, with "
    "different foreign words, \"FINSI\" and \"FIN\"\n"
    "entries 14 and 15: the same English word \"Output\", with different foreign words, \"SORTIE\" and \"SORT\"\n"
    "entries 16 and 17: the same foreign word \"EFF\" for \"ClrIO\" and \"ClrHome\", which the reversed table "
    "cannot tell apart\n";

// Every line of `lines` with `prefix` before it.
std::string eachLineAfter(const std::string& prefix, const std::string& lines) {
  std::string out;
  for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
    out += prefix + lines.substr(at, lines.find('\n', at) + 1 - at);
  }
  return out;
}

TEST(TableToolWholeWords, CheckListsWhatMattersToWholeWordsInsteadOfTheOrder) {
  ScratchDir folder;
  folder.write("T.bin", encodeTable(tableOfHazards()));
  const std::string controlByte =
      "record 6 (English word of entry 6): \"a\\nb\" holds the control byte \\n; it never matches a command of a "
      "program\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"check", "-w", "T.bin"},
                                               std::vector<std::string>{"check", "T.bin", "--whole-words"}}) {
    const ProcessResult result = runTableTool(folder, args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, eachLineAfter("T.bin: ", controlByte + kHazards));
  }
  // The table's rule finds the order instead: If inside the later EndIf.
  const ProcessResult table = runTableTool(folder, {"check", "T.bin"});
  EXPECT_EQ(table.exitStatus, 1);
  EXPECT_NE(table.output.find("\"If\" (entry 11) occurs inside the later \"EndIf\" (entry 12)"), std::string::npos);
  EXPECT_EQ(table.output.find("as a whole word"), std::string::npos);

  // Given the text, each finding names its lines.
  folder.write("T.txt", "# two lines\n#\n" + formatTableText(tableOfHazards()));
  const ProcessResult text = runTableTool(folder, {"check", "-w", "T.txt"});
  EXPECT_EQ(text.exitStatus, 1);
  EXPECT_EQ(text.output.substr(0, text.output.find('\n', text.output.find('\n') + 1) + 1),
            "T.txt: line 8: " + controlByte + "T.txt: line 4: " + kHazards.substr(0, kHazards.find('\n') + 1));
  EXPECT_NE(text.output.find("T.txt: lines 18 and 19: entries 16 and 17: the same foreign word"), std::string::npos);

  folder.write("GOOD.bin", encodeTable(plainTable()));
  const ProcessResult good = runTableTool(folder, {"check", "-w", "GOOD.bin"});
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_EQ(good.output, "GOOD.bin: 273 entries, no problems found\n");
}

// Whole words need no order: the words are swapped where they stand, and
// what whole words would find in the reversed table is named.
TEST(TableToolWholeWords, ReverseSwapsTheWordsInTableOrder) {
  ScratchDir folder;
  CommandTable table = plainTable();
  table[1] = {"Disp", "AFF"};
  table[2] = {"DispG", "AFFG"};
  table[7] = {"EndIf", "FINSI"};
  table[8] = {"If", "SI"};
  table[10] = {"Kq", "Mq"};  // reversed, each foreign word holds the other's English word
  table[11] = {"Mqz", "Kq"};
  folder.write("T.txt", formatTableText(table));
  CommandTable swapped;
  for (std::size_t i = 0; i < table.size(); ++i) swapped[i] = {table[i].foreign, table[i].english};

  const ProcessResult ordered = runTableTool(folder, {"reverse", "T.txt", "BACK.bin"});
  EXPECT_EQ(ordered.exitStatus, 1);
  EXPECT_NE(ordered.errors, "");
  EXPECT_NE(folder.read("BACK.bin"), encodeTable(swapped));

  const ProcessResult result = runTableTool(folder, {"reverse", "-w", "T.txt", "BACK.bin"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(folder.read("BACK.bin"), encodeTable(swapped));
  EXPECT_EQ(runTableTool(folder, {"check", "-w", "BACK.bin"}).exitStatus, 0);

  // Two English words with one translation: the reversed table has one
  // English word with two, and OUT is written all the same.
  table[6] = {"Output", "AFF"};
  folder.write("T.txt", formatTableText(table));
  const ProcessResult shared = runTableTool(folder, {"reverse", "T.txt", "BACK.bin", "--whole-words"});
  EXPECT_EQ(shared.exitStatus, 1);
  EXPECT_EQ(shared.output, "");
  EXPECT_EQ(shared.errors,
            "wordswap-table: BACK.bin: entries 2 and 7: the same English word \"AFF\", with different foreign "
            "words, \"Disp\" and \"Output\"\n");
  const DecodedTable back = decodeTable(folder.read("BACK.bin"));
  ASSERT_TRUE(back.faults.empty());
  EXPECT_EQ(back.table[6].english, "AFF");
  EXPECT_EQ(back.table[6].foreign, "Output");
}

}  // namespace
}  // namespace wordswap
