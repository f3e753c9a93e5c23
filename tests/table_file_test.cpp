// The table file's record layout, the reading of one record, and the faults of a whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/failures/run_error.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

using namespace std::string_literals;

CommandTable numberedTable() {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {"Cmd" + std::to_string(i + 1) + "x", "Fgn" + std::to_string(i + 1) + "x"};
  }
  return table;
}

TEST(TableFileLayout, RecordsHoldLittleEndianLengthThenTextThenZeroPadding) {
  CommandTable table = numberedTable();
  table[0].english = "Disp";
  table[272].foreign = std::string(126, 'z');
  const std::string bytes = encodeTable(table);
  ASSERT_EQ(bytes.size(), 69888u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x04\x00"
                                            "Disp",
                                            6));
  EXPECT_EQ(bytes.substr(6, 122), std::string(122, '\0'));
  EXPECT_EQ(bytes.substr(273 * 128, 8), std::string("\x05\x00"
                                                    "Fgn1x",
                                                    7) +
                                            '\0');
  EXPECT_EQ(bytes.substr(545 * 128, 2), std::string("\x7E\x00", 2));
  EXPECT_EQ(bytes.substr(545 * 128 + 2), std::string(126, 'z'));

  const DecodedTable decoded = decodeTable(bytes);
  EXPECT_TRUE(decoded.faults.empty());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(decoded.table[i].english, table[i].english);
    EXPECT_EQ(decoded.table[i].foreign, table[i].foreign);
  }

  table[7].foreign.clear();
  EXPECT_THROW(encodeTable(table), std::invalid_argument);
  table[7].foreign = std::string(127, 'y');
  EXPECT_THROW(encodeTable(table), std::invalid_argument);
}

// One record as the file holds it, the missing bytes of the length field
// reading as zero: a length above 126 is refused before the end of the
// file is looked at, then a word cut short, then a length of 0.
TEST(TableFileLayout, ARecordGivesAWholeWordOrTheFailureThatStopsTheConverter) {
  const struct {
    const char* what;
    std::string inFile;
    std::size_t length;
    int errorNumber;
    std::string word;
  } cases[] = {
      {"a word",
       "\x03\x00"
       "abc"s +
           std::string(123, '\xAA'),
       3, 0, "abc"},
      {"an unpadded last word",
       "\x03\x00"
       "abc"s,
       3, 0, "abc"},
      {"the longest word", "\x7E\x00"s + std::string(126, 'w'), 126, 0, std::string(126, 'w')},
      {"a word of any bytes", "\x02\x00\x00\xFF"s, 2, 0, "\x00\xFF"s},
      {"length 0", std::string(128, '\0'), 0, err::BadRecordLength, ""},
      {"length 127", "\x7F\x00"s + std::string(126, 'w'), 127, err::BadRecordLength, ""},
      {"length 256", "\x00\x01"s + std::string(126, 'w'), 256, err::BadRecordLength, ""},
      {"length 65535", "\xFF\xFF"s, 65535, err::BadRecordLength, ""},
      {"length 255 from a field cut short", "\xFF", 255, err::BadRecordLength, ""},
      {"length 127 from a field cut short", "\x7F", 127, err::BadRecordLength, ""},
      {"length 126 from a field cut short", "\x7E", 126, err::InputPastEndOfFile, ""},
      {"length 0 from a field cut short", "\x00"s, 0, err::InputPastEndOfFile, ""},
      {"beyond the end of the file", "", 0, err::InputPastEndOfFile, ""},
      {"a word cut short",
       "\x05\x00"
       "abcd"s,
       5, err::InputPastEndOfFile, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordWord read = decodeRecord(c.inFile);
    EXPECT_EQ(read.length, c.length);
    EXPECT_EQ(read.errorNumber, c.errorNumber);
    EXPECT_EQ(read.word, c.word);
  }
}

// The converter stops at the first record it refuses; check names that
// record and the failure, and lists the later refusals as such.
TEST(TableFileLayout, DecodingNamesWhereTheConverterStopsAndListsTheLaterRefusals) {
  std::string bytes = encodeTable(numberedTable());
  bytes[2 * 128] = 0;               // record 3: length 0
  bytes[300 * 128] = '\x7F';        // record 301: length 127
  bytes.resize(545 * 128 + 2 + 6);  // record 546 "Fgn273x" one byte short
  const DecodedTable decoded = decodeTable(bytes);
  ASSERT_EQ(decoded.faults.size(), 3u);
  EXPECT_EQ(decoded.faults[0].message,
            "record 3 (English word of entry 3): length 0, but a word needs 1 to 126 bytes; "
            "the converter stops with 59 \"Bad record length\"");
  EXPECT_EQ(decoded.faults[1].message,
            "record 301 (foreign word of entry 28): length 127, but a word needs 1 to 126 bytes; "
            "the converter stops before it, at record 3");
  EXPECT_EQ(decoded.faults[2].record, 546u);
  EXPECT_EQ(decoded.faults[2].errorNumber, 62);
  EXPECT_EQ(decoded.faults[2].message,
            "record 546 (foreign word of entry 273): the file ends before the word is complete; "
            "the converter stops before it, at record 3");
  EXPECT_EQ(decoded.table[2].english, "");
  EXPECT_EQ(decoded.table[3].english, "Cmd4x");

  const DecodedTable empty = decodeTable("");
  ASSERT_EQ(empty.faults.size(), 1u);
  EXPECT_EQ(empty.faults[0].record, 1u);
  const std::string whole = encodeTable(numberedTable());
  EXPECT_TRUE(decodeTable(whole.substr(0, 545 * 128 + 2 + 7)).faults.empty());

  // Ten records and a last byte 0xFF: the length field cut short reads as
  // 255, which is refused before the end of the file is.
  const DecodedTable cut = decodeTable(whole.substr(0, 10 * 128) + "\xFF");
  ASSERT_EQ(cut.faults.size(), 1u);
  EXPECT_EQ(cut.faults[0].errorNumber, err::BadRecordLength);
  EXPECT_EQ(cut.faults[0].message,
            "record 11 (English word of entry 11): length 255 (the file ends inside the length field, whose "
            "missing byte reads as 0), but a word needs 1 to 126 bytes; the converter stops with 59 \"Bad "
            "record length\"");

  // A file that ends right after a refused record: its end is listed once,
  // at the first record it leaves out.
  std::string endsRefused = whole.substr(0, 20 * 128);
  endsRefused[19 * 128] = 0;
  const DecodedTable refused = decodeTable(endsRefused);
  ASSERT_EQ(refused.faults.size(), 2u);
  EXPECT_EQ(refused.faults[1].message,
            "record 21 (English word of entry 21): the file ends before the word is complete; the converter "
            "stops before it, at record 20");
}

TEST(TableFileLayout, BytesAfterTheLastRecordAreCountedWithTheRightNoun) {
  EXPECT_FALSE(findBytesAfterLastRecord(69888).has_value());
  EXPECT_EQ(findBytesAfterLastRecord(69889),
            "the file holds 1 byte after record 546, which the converter never reads (a table file is at most "
            "69888 bytes)");
  EXPECT_EQ(findBytesAfterLastRecord(69891),
            "the file holds 3 bytes after record 546, which the converter never reads (a table file is at most "
            "69888 bytes)");
}

}  // namespace
}  // namespace wordswap
