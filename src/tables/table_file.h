// Language table files as bytes: the record layout, and the one reading of a record that converter and tool share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// A table file: 273 English words, then their 273 translations, one word per
// 128-byte record: a 16-bit length (least significant byte first), the
// word's bytes, and padding that is never read.
inline constexpr std::size_t kTableRecordSize = 128;
inline constexpr std::size_t kTableRecordCount = 2 * kCommandCount;
inline constexpr std::size_t kTableFileSize = kTableRecordCount * kTableRecordSize;  // 69,888

// The 69,888 bytes of a table file, every record padded with zero bytes.
// Every word must hold 1 to 126 bytes (std::invalid_argument otherwise).
std::string encodeTable(const CommandTable& table);

// The two failures the converter meets at a record it refuses, by the
// numbers and texts its reports give them (the run's table of error texts
// holds the same, which a test holds them to).
inline constexpr int kBadRecordLength = 59;
inline constexpr int kInputPastEndOfFile = 62;
// "Bad record length" for 59, "Input past end of file" for 62.
std::string_view recordFailureText(int number);

// What the converter makes of one record, given the bytes of it that lie in
// the file (at most 128; the bytes missing after them read as zero bytes).
// The converter takes only a whole word of 1 to 126 bytes:
// - a length above 126 is refused with 59 "Bad record length", also when
//   the file ends inside the length field (its missing byte reads as 0, so
//   a last byte 0xFF gives 255);
// - otherwise a word that the end of the file cuts short, or a record that
//   lies wholly beyond it, is refused with 62 "Input past end of file";
// - otherwise a length of 0 is refused with 59.
struct RecordWord {
  std::size_t length = 0;  // the length field as read
  int errorNumber = 0;     // 0 for a good word, else 59 or 62
  std::string_view word;   // a good word's bytes, within the given bytes
};
RecordWord decodeRecord(std::string_view inFile);

// "record 300 (foreign word of entry 27)" for a record number from 1.
std::string recordName(std::size_t record);

// A record the converter refuses: the table cannot be loaded.
struct TableFault {
  std::size_t record = 0;  // 1 to 546
  int errorNumber = 0;     // the failure it raises: 59 or 62
  // e.g. "record 300 (foreign word of entry 27): length 0, but a word needs
  // 1 to 126 bytes; the converter stops with 59 "Bad record length""
  std::string message;
  // The same in a few words: "record 11 has length 255 (at most 126)",
  // "record 11 has length 0", "the file ends inside record 11", or "the
  // file ends before record 11".
  std::string refusal;
};

// The words of a table file's bytes, each record read by decodeRecord. The
// converter reads the records in order and stops at the first it refuses:
// that is the first fault, whose message says so. The later records it
// would refuse are listed too, each saying where the converter stops
// before it, up to the record in which the file ends (the records beyond
// that are not listed). The word of a refused or missing record stays
// empty.
struct DecodedTable {
  CommandTable table;
  std::vector<TableFault> faults;
};
DecodedTable decodeTable(std::string_view bytes);

// The bytes of a file of `fileSize` bytes after its 546th record, which the
// converter never reads; nothing for a file of at most 69,888 bytes.
std::optional<std::string> findBytesAfterLastRecord(std::size_t fileSize);

}  // namespace wordswap
