// wordswap-table's names of files: "-" as standard input for what dump, check, build and reverse read and as standard output for the OUT of build and reverse, and odd names quoted as the shell reads them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/table_order.h"
#include "support/process.h"
#include "support/table_tool.h"
#include "support/table_fixture.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::plainTable;
using testing::runTableTool;
using testing::ProcessResult;
using testing::ScratchDir;

TEST(TableToolStreams, DashIsStandardInputForWhatIsReadAndStandardOutputForOut) {
  const ScratchDir folder;
  const std::string table = encodeTable(plainTable());
  const std::string text = formatTableText(plainTable());
  const std::string reversed = encodeTable(reversedTable(plainTable()));
  folder.write("T.bin", table);
  folder.write("T.txt", text);
  const struct {
    std::vector<std::string> args;
    std::string input, output;
  } cases[] = {
      {{"dump", "-"}, table, text},
      {{"check", "-"}, table, "standard input: 273 entries, no problems found\n"},
      {{"build", "-", "OUT.bin"}, text, ""},
      {{"build", "T.txt", "-"}, "", table},
      {{"build", "-", "-"}, text, table},
      {{"reverse", "-", "OUT.bin"}, table, ""},
      {{"reverse", "T.bin", "-"}, "", reversed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult result = runTableTool(folder, c.args, c.input);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, c.output);
    if (c.args.back() == "OUT.bin") {
      EXPECT_EQ(folder.read("OUT.bin"), c.args[0] == "build" ? table : reversed);
      fs::remove(folder / "OUT.bin");
    }
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"T.bin", "T.txt"}));
  }
  // What standard input holds is named as such.
  const ProcessResult bad = runTableTool(folder, {"dump", "-"}, table.substr(0, 1000));
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_EQ(bad.errors.substr(0, 39), "wordswap-table: standard input: record ");
}

// An OUT of - that is the file read, standard output appended to it, is
// refused as the file itself is; appended to another file, the table comes
// after what was there.
TEST(TableToolStreams, StandardOutputThatIsTheFileReadIsRefusedAndAnAppendAppends) {
  const ScratchDir folder;
  const std::string table = encodeTable(plainTable());
  const std::string text = formatTableText(plainTable());
  folder.write("T.bin", table);
  folder.write("T.txt", text);
  ProcessResult result = runTableTool(folder, {"build", "T.txt", "-"}, "", folder / "T.txt");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: standard output: is the text the table is built from; it is left as it is\n");
  result = runTableTool(folder, {"reverse", "T.bin", "-"}, "", folder / "T.bin");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: standard output: is the table to reverse; nothing is written\n");
  EXPECT_EQ(folder.read("T.txt"), text);
  EXPECT_EQ(folder.read("T.bin"), table);

  folder.write("log", "log\n");
  result = runTableTool(folder, {"build", "T.txt", "-"}, "", folder / "log");
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(folder.read("log"), "log\n" + table);
}

// An empty name and one with a control byte are quoted as wordswap quotes
// them, so each line names one file on one line.
TEST(TableToolStreams, AnEmptyNameOrOneWithAControlByteIsQuoted) {
  const ScratchDir folder;
  const struct {
    std::string name, shown;
  } cases[] = {{"", "''"}, {"a\nb.bin", "$'a\\nb.bin'"}, {"a b.bin", "a b.bin"}};
  for (const auto& c : cases) {
    const ProcessResult result = runTableTool(folder, {"check", c.name});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.errors, "wordswap-table: " + c.shown + ": No such file or directory\n");
  }
}

// A failed write to standard output is one line, worded alike by every
// command that writes there.
TEST(TableToolStreams, AFailedWriteToStandardOutputIsWordedAlikeByEachCommand) {
  const ScratchDir folder;
  folder.write("T.bin", encodeTable(plainTable()));
  folder.write("T.txt", formatTableText(plainTable()));
  const std::vector<std::string> cases[] = {{"dump", "T.bin"}, {"build", "T.txt", "-"}, {"reverse", "T.bin", "-"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[0]);
    const ProcessResult result = runTableTool(folder, args, "", "/dev/full");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.errors, "wordswap-table: standard output: cannot write: No space left on device\n");
  }
}

}  // namespace
}  // namespace wordswap
