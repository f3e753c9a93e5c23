// wordswap-table as a process: dump and build round trip, exact error messages, check, usage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend/version.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/table_tool.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::plainTable;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::runProcess;
using testing::runTableTool;
using testing::ScratchDir;
using testing::sourceDir;

// Words of every kind of byte; the control bytes of the first two foreign
// words are findings of check.
CommandTable oddTable() {
  CommandTable table = plainTable();
  table[0] = {"a b, \"c\"", "x\r\ny\tz\\"};
  // 126 bytes is the longest word a record holds, two length bytes and the word filling all 128.
  // The foreign word is built with its length, 4, since it begins with a NUL and would otherwise
  // end up empty.
  table[1] = {std::string(126, 'E'), std::string("\0\x7F\x80\xFF", 4)};
  // Only an English word can stand at the start of a line, so only its # has to be escaped: the
  // text reads \x23hash, a tab, then # also.
  table[2] = {"#hash", "# also"};
  return table;
}

// What build and check say of oddTable's words, given its text.
const std::string kOddTableFindings =
    "wordswap-table: words.txt: line 1: record 274 (foreign word of entry 1): \"x\\r\\ny\\tz\\\\\" "
    "holds the control byte \\r; the converter would write it into converted programs\n"
    "wordswap-table: words.txt: line 2: record 275 (foreign word of entry 2): "
    "\"\\x00\\x7F\\x80\\xFF\" holds a NUL byte (does its length, 4, run into the record's "
    "padding?); the converter would write it into converted programs\n";

// The path goes from a table to text and back. The first table differs from encodeTable's bytes in
// its padding and its length, so the last comparison shows that build makes the file from the
// words alone.
TEST(TableTool, DumpThenBuildGivesTheSameWords) {
  ScratchDir folder;
  // These are the full 546 records of 128 bytes, 69888 in all. The cut below keeps 545 whole
  // records, the two length bytes of the last one and the seven of Fgn273q: 69760 + 9 = 69769
  // bytes.
  const std::string bytes = encodeTable(oddTable());
  // An unpadded last record, with padding of any content elsewhere.
  std::string table = bytes.substr(0, 545 * 128 + 2 + 7);
  // The first word, a b, "c", is 8 bytes long and lies at offsets 2 to 9, so offset 40 is padding
  // and must not show in the dump.
  table[40] = '\x55';
  folder.write("FRENCH.bin", table);

  const ProcessResult dumped = runTableTool(folder, {"dump", "FRENCH.bin"});
  ASSERT_EQ(dumped.exitStatus, 0) << dumped.errors;
  EXPECT_EQ(dumped.errors, "");
  EXPECT_EQ(dumped.output, formatTableText(oddTable()));
  // Spelled out by hand, because the comparison above uses formatTableText on both sides of the
  // round trip and would not notice a change of the format itself.
  const std::string firstLines = "a b, \"c\"\tx\\r\\ny\\tz\\\\\n" + std::string(126, 'E') +
                                 "\t\\x00\\x7F\\x80\\xFF\n\\x23hash\t# also\nCmd4q\tFgn4q\n";
  EXPECT_EQ(dumped.output.substr(0, firstLines.size()), firstLines);

  folder.write("words.txt", dumped.output);
  const ProcessResult built = runTableTool(folder, {"build", "words.txt", "NEW.bin"});
  ASSERT_EQ(built.exitStatus, 0) << built.errors;
  EXPECT_EQ(built.output, "");
  // Findings about control bytes are warnings to build: it names them on standard error, still
  // exits with 0 and writes the table.
  EXPECT_EQ(built.errors, kOddTableFindings);
  // Equal to the padded bytes, not to FRENCH.bin: the \x55 at offset 40 is gone and the last
  // record is filled up again.
  EXPECT_EQ(folder.read("NEW.bin"), bytes);
  EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"FRENCH.bin", "NEW.bin", "words.txt"}));
  // A new table its owner could not write would be refused as read-only by the next build onto it.
  EXPECT_EQ(fs::status(folder / "NEW.bin").permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

// Every case starts with a valid table at OUT, and a text with errors must leave its bytes alone,
// create no further file and print nothing on standard output.
TEST(TableTool, BuildErrorsNameTheLineAndLeaveTheTableAlone) {
  std::string good = formatTableText(oddTable());
  const auto withLine12 = [&](std::string_view line) {
    std::string text = good;
    std::size_t start = 0;
    for (int i = 1; i < 12; ++i) {
      start = text.find('\n', start) + 1;
    }
    // The line feed itself stays, so the lines after it keep their numbers and the count of
    // entries stays 273.
    return text.replace(start, text.find('\n', start) - start, line);
  };
  const struct {
    std::string text;
    std::string errors;
  } cases[] = {
      {withLine12("NoTabHere"),
       "wordswap-table: words.txt: line 12: no tab between the English and the foreign word\n"},
      {withLine12(std::string(127, 'e') + "\tf"),
       "wordswap-table: words.txt: line 12: English word of 127 bytes; a record holds at most 126\n"},
      {withLine12("\tf"), "wordswap-table: words.txt: line 12: empty English word\n"},
      {withLine12("e\t"), "wordswap-table: words.txt: line 12: empty foreign word\n"},
      {withLine12("e\tf\\y"),
       "wordswap-table: words.txt: line 12: bad escape \\y in the foreign word (write \\\\, \\t, \\n, \\r "
       "or \\xHH)\n"},
      {good + "One\tMore\n",
       "wordswap-table: words.txt: line 274: more than 273 entries; a table holds exactly 273\n"},
      {good.substr(0, good.rfind("Cmd273")),
       "wordswap-table: words.txt: line 273: the text ends after 272 entries; a table holds exactly 273\n"},
      {"a\n\tb\nc\td\n",
       "wordswap-table: words.txt: line 1: no tab between the English and the foreign word\n"
       "wordswap-table: words.txt: line 2: empty English word\n"
       "wordswap-table: words.txt: line 4: the text ends after 3 entries; a table holds exactly 273\n"},
      {"c\td\n",
       "wordswap-table: words.txt: line 2: the text ends after 1 entry; a table holds exactly 273\n"},
  };
  ScratchDir folder;
  const std::string before = encodeTable(oddTable());
  for (const auto& c : cases) {
    // Written anew for each case, so that a table damaged by one case cannot make the next ones
    // fail too.
    folder.write("FRENCH.bin", before);
    folder.write("words.txt", c.text);
    const ProcessResult result = runTableTool(folder, {"build", "words.txt", "FRENCH.bin"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(folder.read("FRENCH.bin"), before);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"FRENCH.bin", "words.txt"}));
  }
  // Nothing is created for a text with errors.
  folder.write("words.txt", "x\n");
  EXPECT_EQ(runTableTool(folder, {"build", "words.txt", "OTHER.bin"}).exitStatus, 2);
  EXPECT_FALSE(folder.exists("OTHER.bin"));
}

// Each refusal exits with 2 and gives one line that names the file at fault, which is the input in
// the first case and OUT in the others. The folder is shared, so the last check covers what all of
// them left behind.
TEST(TableTool, BuildRefusesFilesItCannotReadOrReplace) {
  ScratchDir folder;
  folder.write("words.txt", formatTableText(plainTable()));

  ProcessResult result = runTableTool(folder, {"build", "missing.txt", "T.bin"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: missing.txt: No such file or directory\n");

  // Replacing a file by a rename takes write permission on the folder only, so the system would
  // not stop it for a read-only table. The refusal has to come from the tool.
  folder.write("RO.bin", "old");
  ::chmod((folder / "RO.bin").c_str(), 0444);
  result = runTableTool(folder, {"build", "words.txt", "RO.bin"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: RO.bin: is read-only; it is left as it is\n");
  EXPECT_EQ(folder.read("RO.bin"), "old");

  fs::create_directory(folder / "DIR.bin");
  result = runTableTool(folder, {"build", "words.txt", "DIR.bin"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: DIR.bin: is a folder, not a file\n");

  // The message speaks of a temporary file since build writes next to OUT first. The folder of OUT
  // must therefore exist, as build does not create it.
  result = runTableTool(folder, {"build", "words.txt", "nofolder/T.bin"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors,
            "wordswap-table: nofolder/T.bin: cannot create a temporary file next to it: No such "
            "file or directory\n");

  // A disk that fills up: the old table stays, no temporary file is left.
  folder.write("FULL.bin", "old table");
  // The limit of 4096 bytes is 32 records, far less than the 69888 of a table, so the write fails
  // partway. It is set through ProcessOptions, hence runProcess instead of runTableTool.
  ProcessOptions options;
  options.args = {"build", "words.txt", "FULL.bin"};
  options.workingDir = folder.path();
  options.fileSizeLimit = 4096;
  result = runProcess(WORDSWAP_TABLE_EXE, options);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, "wordswap-table: FULL.bin: cannot write: File too large\n");
  EXPECT_EQ(folder.read("FULL.bin"), "old table");
  // T.bin is absent too: the build from missing.txt, the first step, created nothing.
  EXPECT_EQ(namesIn(folder.path()),
            (std::set<std::string>{"DIR.bin", "FULL.bin", "RO.bin", "words.txt"}));
}

// A byte order mark at the start is skipped, with a note that names the
// file; empty lines are left out, and the lines keep their numbers.
TEST(TableTool, ATextMayBeginWithAByteOrderMarkAndHoldEmptyLines) {
  ScratchDir folder;
  CommandTable table = plainTable();
  table[1] = {"If", "SI"};
  table[2] = {"EndIf", "FINSI"};
  std::string text = formatTableText(table);
  // The first "If" followed by a tab is entry 2, since EndIf comes after it. One of the two empty
  // lines ends in CR LF and the other in LF alone, and both count as lines.
  text.insert(text.find("If\t"), "\r\n\n");
  folder.write("T.txt", "\xEF\xBB\xBF# a table\r\n\r\n" + text + "\n");
  const std::string note = "wordswap-table: T.txt: note: the UTF-8 byte order mark at the start is skipped\n";
  const std::string finding =
      "T.txt: lines 6 and 7: entries 2 and 3: \"If\" (entry 2) occurs inside the later \"EndIf\" (entry 3), which "
      "it would change first: \":EndIf\" becomes \":EndSI\"\n";

  ProcessResult result = runTableTool(folder, {"check", "T.txt"});
  // The note does not count as a finding and goes to standard error. The exit status of 1 comes
  // from the finding, which check writes to standard output.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, note);
  EXPECT_EQ(result.output, finding);

  result = runTableTool(folder, {"build", "T.txt", "T.bin"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  // With build both go to standard error, and the finding gains the program's name in front. The
  // exit status stays 0.
  EXPECT_EQ(result.errors, note + "wordswap-table: " + finding);
  EXPECT_EQ(folder.read("T.bin"), encodeTable(table));
}

// What build and reverse read is never written over, by its own name or
// another, through a link or not: the text a table is built from, the
// table that is reversed. Nothing is written.
TEST(TableTool, BuildAndReverseRefuseToWriteOntoWhatTheyRead) {
  const struct {
    std::string command, input, bytes, refusal;
  } cases[] = {
      {"build", "words.txt", formatTableText(plainTable()), "is the text the table is built from; it is left as it is"},
      {"reverse", "T.bin", encodeTable(plainTable()), "is the table to reverse; nothing is written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ScratchDir folder;
    folder.write(c.input, c.bytes);
    // A hard link is the same file under a name that leads nowhere else, so comparing paths would
    // not reveal it. Were the link missing, HARD.bin would be a plain new file and the case would
    // test nothing, hence ASSERT.
    ASSERT_EQ(::link((folder / c.input).c_str(), (folder / "HARD.bin").c_str()), 0);
    fs::create_symlink(c.input, folder / "SOFT.bin");
    const std::set<std::string> before = namesIn(folder.path());
    for (const std::string& out : {c.input, "./" + c.input, std::string("HARD.bin"), std::string("SOFT.bin")}) {
      SCOPED_TRACE(out);
      const ProcessResult result = runTableTool(folder, {c.command, c.input, out});
      EXPECT_EQ(result.exitStatus, 2);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.errors, "wordswap-table: " + out + ": " + c.refusal + "\n");
      EXPECT_EQ(folder.read(c.input), c.bytes);
      EXPECT_EQ(namesIn(folder.path()), before);
    }
    // A rename onto SOFT.bin would have put a regular file in place of the link and left the
    // input's bytes intact, which the checks in the loop would miss.
    EXPECT_TRUE(fs::is_symlink(folder / "SOFT.bin"));
  }
}

// One bad record is enough for dump to print no text at all. It lists what the converter would
// refuse and is silent about the control bytes in oddTable, which are a matter for check.
TEST(TableTool, DumpRefusesATableTheConverterWouldRefuse) {
  ScratchDir folder;
  std::string bytes = encodeTable(oddTable());
  // The two length bytes of record 5, which starts at offset 512, become 0.
  bytes[4 * 128] = 0;
  bytes[4 * 128 + 1] = 0;
  // 300 whole records remain, so 301 is the first one cut off. Foreign words start at record 274,
  // which makes it the foreign word of entry 301 - 273 = 28.
  folder.write("BAD.bin", bytes.substr(0, 300 * 128));
  const ProcessResult result = runTableTool(folder, {"dump", "BAD.bin"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "wordswap-table: BAD.bin: record 5 (English word of entry 5): length 0, but a word "
            "needs 1 to 126 bytes; the converter stops with 59 \"Bad record length\"\n"
            "wordswap-table: BAD.bin: record 301 (foreign word of entry 28): the file ends before "
            "the word is complete; the converter stops before it, at record 5\n");

  const ProcessResult missing = runTableTool(folder, {"dump", "NONE.bin"});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.errors, "wordswap-table: NONE.bin: No such file or directory\n");
}

// A foreign word that holds its own English word is no finding: such an
// entry replaces each occurrence once.
TEST(TableTool, CheckListsRefusalsAndHazardsOneLineEachButNoForeignWordForHoldingItsOwnEnglishWord) {
  ScratchDir folder;
  // Entry numbers count from 1, so table[9] is entry 10 and table[19] is entry 20 in the messages.
  CommandTable table = oddTable();
  table[9] = {"If", "SI"};
  table[19] = {"EndIf", "FINSI"};
  // Entries 30 and 40 give two findings, one for the same English word and one for the foreign
  // word being changed again: Disp becomes AfficherDisp, whose Disp then becomes Aff.
  table[29] = {"Disp", "AfficherDisp"};
  table[39] = {"Disp", "Aff"};
  table[49] = {"Text", "T1"};     // protected by the guard rule
  table[59] = {"PxlText", "P1"};
  std::string bytes = encodeTable(table);
  // Sets the length to 127, one above the limit. Record 300 is the foreign word of entry 27.
  bytes[299 * 128] = '\x7F';  // record 300
  folder.write("T.bin", bytes);

  const ProcessResult result = runTableTool(folder, {"check", "T.bin"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "");
  // Refusals come first, then findings about single words, then pairs, so record 300 stands before
  // 274. The bad record does not keep check from looking at the rest.
  EXPECT_EQ(result.output,
            "T.bin: record 300 (foreign word of entry 27): length 127, but a word needs 1 to 126 "
            "bytes; the converter stops with 59 \"Bad record length\"\n"
            "T.bin: record 274 (foreign word of entry 1): \"x\\r\\ny\\tz\\\\\" holds the control "
            "byte \\r; the converter would write it into converted programs\n"
            "T.bin: record 275 (foreign word of entry 2): \"\\x00\\x7F\\x80\\xFF\" holds a NUL byte "
            "(does its length, 4, run into the record's padding?); the converter would write it "
            "into converted programs\n"
            "T.bin: entries 10 and 20: \"If\" (entry 10) occurs inside the later \"EndIf\" (entry "
            "20), which it would change first: \":EndIf\" becomes \":EndSI\"\n"
            "T.bin: entries 30 and 40: the same English word \"Disp\": \":Disp\" becomes \":AfficherAff\"\n"
            "T.bin: entries 30 and 40: the foreign word \"AfficherDisp\" (entry 30) contains the "
            "later English word \"Disp\" (entry 40), which would change it again: \":Disp\" becomes "
            "\":AfficherAff\"\n");

  folder.write("GOOD.bin", encodeTable(plainTable()));
  const ProcessResult good = runTableTool(folder, {"check", "GOOD.bin"});
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_EQ(good.output, "GOOD.bin: 273 entries, no problems found\n");

  // A file that ends at once gives a single line for record 1, not one for each of the 546
  // records. For check this is a finding with exit status 1, where dump exits with 2 for a table
  // it refuses.
  folder.write("EMPTY.bin", "");
  const ProcessResult empty = runTableTool(folder, {"check", "EMPTY.bin"});
  EXPECT_EQ(empty.exitStatus, 1);
  EXPECT_EQ(empty.output,
            "EMPTY.bin: record 1 (English word of entry 1): the file ends before the word is "
            "complete; the converter stops with 62 \"Input past end of file\"\n");
}

// Findings the converter does not refuse: control bytes in a word, bytes
// after the last record, and a hazard between two entries. Given the text,
// check and build name its lines, both lines of a pair. A word and its
// hyperbolic kin are safe in either order.
TEST(TableTool, CheckFindsControlBytesBytesAfterTheTableAndPairsOfEntries) {
  ScratchDir folder;
  CommandTable table = plainTable();
  table[6].foreign = "Fgn\t7";
  // cosh stands before cos, while sin stands before sinh. Neither pair may show up in the output,
  // although sin occurs inside the later sinh just as If does inside EndIf.
  table[99] = {"cosh", "C1"};
  table[100] = {"cos", "C2"};
  table[110] = {"sin", "S1"};
  table[111] = {"sinh", "S2"};
  table[120] = {"If", "SI"};
  table[121] = {"EndIf", "FINSI"};
  std::string bytes = encodeTable(table);
  // The length now takes in five NUL bytes after the five of Cmd5q. A length of 10 is in range, so
  // this is a finding about the word and not a refusal.
  bytes[4 * 128] = 10;  // "Cmd5q" and five bytes of padding
  folder.write("T.bin", bytes + "xyz");

  // These two strings leave out the file name and any line number, because they are used for the
  // table, which has no lines, and for its text.
  const std::string endIf =
      "entries 121 and 122: \"If\" (entry 121) occurs inside the later \"EndIf\" (entry 122), which it "
      "would change first: \":EndIf\" becomes \":EndSI\"\n";
  const std::string tab =
      "record 280 (foreign word of entry 7): \"Fgn\\t7\" holds the control byte \\t; the converter "
      "would write it into converted programs\n";
  ProcessResult result = runTableTool(folder, {"check", "T.bin"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output,
            "T.bin: the file holds 3 bytes after record 546, which the converter never reads (a "
            "table file is at most 69888 bytes)\n"
            "T.bin: record 5 (English word of entry 5): \"Cmd5q\\x00\\x00\\x00\\x00\\x00\" holds a NUL "
            "byte (does its length, 10, run into the record's padding?); it never matches a command "
            "of a program\n"
            "T.bin: " + tab + "T.bin: " + endIf);

  // The text of the same table, after two comment lines.
  table[4].english = std::string("Cmd5q\0\0\0\0\0", 10);
  folder.write("T.txt", "# a table\n#\n" + formatTableText(table));
  result = runTableTool(folder, {"check", "T.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string lines =
      "line 7: record 5 (English word of entry 5): \"Cmd5q\\x00\\x00\\x00\\x00\\x00\" holds a NUL "
      "byte (does its length, 10, run into the record's padding?); it never matches a command of "
      "a program\n"
      "line 9: " + tab + "lines 123 and 124: " + endIf;
  std::string expected;
  // Puts the file name before each line. The last line has to end in a line feed: otherwise find
  // returns npos, adding 1 wraps it to 0, and the loop starts over without end.
  for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
    expected += "T.txt: " + lines.substr(at, lines.find('\n', at) + 1 - at);
  }
  EXPECT_EQ(result.output, expected);

  result = runTableTool(folder, {"build", "T.txt", "NEW.bin"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
  std::string complaints = expected;
  for (std::size_t at = 0; at < complaints.size(); at = complaints.find('\n', at) + 1) {
    // The prefix holds no line feed, so the next find still stops at the end of this same line.
    complaints.insert(at, "wordswap-table: ");
  }
  EXPECT_EQ(result.errors, complaints);
  EXPECT_EQ(folder.read("NEW.bin"), encodeTable(table));

  // A text with errors is checked as build reads it.
  folder.write("BAD.TXT", "a\tb\n");
  // The same error makes build exit with 2 and write to standard error. Here it is a result of the
  // check, so it goes to standard output with status 1.
  result = runTableTool(folder, {"check", "BAD.TXT"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output, "BAD.TXT: line 2: the text ends after 1 entry; a table holds exactly 273\n");
}

// The synopsis names -w, which check and reverse take; any other option is
// unknown, and after "--" every argument is a file.
TEST(TableTool, UsageAndHelpWithTheWholeWordsOption) {
  // The folder stays empty and files such as a do not exist, so the expected messages also show
  // that arguments are judged before any file is opened.
  ScratchDir folder;
  const std::string synopsis =
      "Usage: wordswap-table dump FILE\n"
      "       wordswap-table build TEXT FILE\n"
      "       wordswap-table check [-w] FILE\n"
      "       wordswap-table reverse [-w] TABLE OUT\n";
  const std::string more = "Run \"wordswap-table --help\" for more.\n";
  // Options are taken out before the files are counted: check -w has no file left, and reverse
  // --whole-words a has one of two. The command is judged before its options, so frob -x complains
  // of frob. After the "--" the second -w is a file, which gives check two.
  const struct {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{}, "wordswap-table: no command given\n"},
      {{"frob"}, "wordswap-table: unknown command \"frob\"\n"},
      {{"dump"}, "wordswap-table: dump: wrong number of arguments\n"},
      {{"build", "a"}, "wordswap-table: build: wrong number of arguments\n"},
      {{"check", "a", "b"}, "wordswap-table: check: wrong number of arguments\n"},
      {{"reverse", "a", "b", "c"}, "wordswap-table: reverse: wrong number of arguments\n"},
      {{"check", "-w"}, "wordswap-table: check: wrong number of arguments\n"},
      {{"reverse", "--whole-words", "a"}, "wordswap-table: reverse: wrong number of arguments\n"},
      // An argument that begins with "-" is an option, up to a "--".
      {{"build", "-w", "a", "b"}, "wordswap-table: build: unknown option \"-w\"\n"},
      {{"check", "-x", "a"}, "wordswap-table: check: unknown option \"-x\"\n"},
      {{"check", "--whole-words=x", "a"}, "wordswap-table: check: unknown option \"--whole-words=x\"\n"},
      {{"frob", "-x"}, "wordswap-table: unknown command \"frob\"\n"},
      {{"check", "-w", "--", "-w", "a"}, "wordswap-table: check: wrong number of arguments\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = runTableTool(folder, c.args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    // A usage error prints its own line, the synopsis and the hint, all on standard error.
    EXPECT_EQ(result.errors, c.errors + synopsis + more);
  }
  const ProcessResult help = runTableTool(folder, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.output.substr(0, synopsis.size()), synopsis);
  // Beyond the synopsis only these two parts of the help are fixed, the escape notation and the
  // line of the option, so the rest can be reworded without touching the test.
  EXPECT_NE(help.output.find("\\xHH"), std::string::npos);
  EXPECT_NE(help.output.find("  -w, --whole-words\n"), std::string::npos);

  const ProcessResult version = runTableTool(folder, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "wordswap-table " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace wordswap
