// What wordswap-table check says of a damaged table file is what the converter does with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/failures/run_error.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/table_tool.h"
#include "support/transcripts.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

using testing::plainTable;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::runProcess;
using testing::runTableTool;
using testing::ScratchDir;
using testing::setRecordLength;

// The table with the length field of `record` (from 1) set.
std::string withLength(std::size_t record, unsigned length) {
  // The table is encoded afresh and just one length field changes, so the records before it stay
  // valid and loading gets exactly that far.
  std::string bytes = encodeTable(plainTable());
  setRecordLength(bytes, record, length);
  return bytes;
}

// The first `records` records of the table, then `tail`.
std::string cutAfter(std::size_t records, std::string_view tail = "") {
  // The cut falls on a record boundary, so the tail becomes the start of the next record:
  // cutAfter(10, "\xFF") leaves record 11 with a single byte. A tail containing a zero byte must
  // come with its length, or it would end there.
  return encodeTable(plainTable()).substr(0, records * kTableRecordSize) + std::string(tail);
}

TEST(CheckVerdict, CheckSaysWhatTheConverterDoesWithADamagedTable) {
  // Records count from 1, first the 273 English words and then the 273 foreign ones, so foreign
  // entry n is record 273 + n: record 300 is entry 27 and record 546 is entry 273.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t record;  // where loading stops
    int number;
    // The length field has two bytes, low byte first, and a missing one reads as 0. A lone FF thus
    // gives 255, a bad length, while a lone 05 gives the valid length 5 and fails only when the
    // word itself is missing.
    std::string fault;  // what check says of that record
  } cases[] = {
      {"length 0 in record 1", withLength(1, 0), 1, err::BadRecordLength,
       "record 1 (English word of entry 1): length 0, but a word needs 1 to 126 bytes"},
      {"length 127", withLength(10, 127), 10, err::BadRecordLength,
       "record 10 (English word of entry 10): length 127, but a word needs 1 to 126 bytes"},
      {"length 255 from a length field cut short", cutAfter(10, "\xFF"), 11, err::BadRecordLength,
       "record 11 (English word of entry 11): length 255 (the file ends inside the length field, whose missing "
       "byte reads as 0), but a word needs 1 to 126 bytes"},
      {"a small length from a length field cut short", cutAfter(300, "\x05"), 301, err::InputPastEndOfFile,
       "record 301 (foreign word of entry 28): the file ends before the word is complete"},
      {"the file ends inside a word",
       cutAfter(272, std::string("\x07\x00"
                                 "Cmd",
                                 5)),
       273, err::InputPastEndOfFile,
       "record 273 (English word of entry 273): the file ends before the word is complete"},
      {"the file ends before record 546", cutAfter(545), 546, err::InputPastEndOfFile,
       "record 546 (foreign word of entry 273): the file ends before the word is complete"},
      {"an empty file", "", 1, err::InputPastEndOfFile,
       "record 1 (English word of entry 1): the file ends before the word is complete"},
      {"a foreign record bad", withLength(300, 0), 300, err::BadRecordLength,
       "record 300 (foreign word of entry 27): length 0, but a word needs 1 to 126 bytes"},
      {"length 65535 in the first foreign record", withLength(274, 0xFFFF), 274, err::BadRecordLength,
       "record 274 (foreign word of entry 1): length 65535, but a word needs 1 to 126 bytes"},
  };
  ScratchDir folder;
  folder.write("PROG.TXT", "\\START92\\\r\n\\COMMENT=\r\n\\NAME=p\r\n\\FILE=P.89P\r\n()\r\nDisp\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the file, and both programs then read the same bytes.
    folder.write("FRENCH.bin", c.bytes);
    const std::string text(errorText(c.number));

    const ProcessResult checked = runTableTool(folder, {"check", "FRENCH.bin"});
    EXPECT_EQ(checked.exitStatus, 1);
    const std::string verdict =
        "FRENCH.bin: " + c.fault + "; the converter stops with " + std::to_string(c.number) + " \"" + text + "\"\n";
    // Only the first line is compared, since check may report more records after it. Without any
    // line break, find gives npos, npos + 1 wraps to 0 and the comparison fails against an empty
    // text.
    EXPECT_EQ(checked.output.substr(0, checked.output.find('\n') + 1), verdict);

    ProcessOptions converting;
    converting.args = {"PROG.TXT"};
    // Answers the language menu with 2, French, which makes the converter load FRENCH.bin.
    converting.input = "2\r";
    converting.workingDir = folder.path();
    const ProcessResult converted = runProcess(testing::wordswapExecutable(), converting);
    EXPECT_EQ(converted.exitStatus, 255);
    // The English words are read before "Done.", the foreign ones after the
    // second progress line has begun.
    const bool english = c.record <= kCommandCount;
    // A bad English record stops the run before "Done."; a bad foreign one lets the first step
    // finish. The same flag picks the position given in the failure report.
    EXPECT_EQ(converted.output, testing::kMenuScreen + testing::kLanguagePrompt +
                                    "2\r\n\r\nGetting English commands..." +
                                    (english ? "" : "Done.\r\nGetting French commands...") +
                                    testing::failureReport(text, english ? "0201:0003" : "0201:0006"));
    // A failed run must not leave its temporary file behind.
    EXPECT_FALSE(folder.exists("temp.txt"));
  }
}

// A table damaged twice: the converter stops at the first damage, and
// check says so of the second.
TEST(CheckVerdict, OnlyTheFirstRefusedRecordStopsTheConverter) {
  std::string bytes = withLength(20, 0);
  // Record 300 starts after 299 whole records, and its first byte is the low byte of the length.
  // The high byte is already 0, so the length becomes 127, one more than allowed.
  bytes[299 * kTableRecordSize] = '\x7F';
  ScratchDir folder;
  folder.write("T.bin", bytes);
  const ProcessResult checked = runTableTool(folder, {"check", "T.bin"});
  EXPECT_EQ(checked.exitStatus, 1);
  // The whole output is compared: check reads on after the first fault, but names record 20 in
  // both lines as the place where the converter stops.
  EXPECT_EQ(checked.output,
            "T.bin: record 20 (English word of entry 20): length 0, but a word needs 1 to 126 bytes; the converter "
            "stops with 59 \"Bad record length\"\n"
            "T.bin: record 300 (foreign word of entry 27): length 127, but a word needs 1 to 126 bytes; the "
            "converter stops before it, at record 20\n");
}

}  // namespace
}  // namespace wordswap
