// Language table files as bytes and as text: the record layout, the escaped text form, and the hazards a table can hold.
#pragma once

#include <array>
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

// A record the converter refuses: the table cannot be loaded.
struct TableFault {
  std::size_t record = 0;   // 1 to 546
  int errorNumber = 0;      // the converter's failure: 59 or 62
  std::string message;      // e.g. "record 300 (foreign word of entry 27): length 0, ..."
};

// The words of a table file's bytes, read by the converter's rule: every
// record holds a length of 1 to 126 and the file holds the whole word (the
// last record need not be padded). Every bad length is listed; a file that
// ends early is listed once and ends the reading. The word of a faulty or
// missing record stays empty.
struct DecodedTable {
  CommandTable table;
  std::vector<TableFault> faults;
};
DecodedTable decodeTable(std::string_view bytes);

// The text form of a table: one line per entry, the English word, a tab, the
// foreign word, then a line feed. Inside a word, a backslash is written
// "\\", a tab "\t", a line feed "\n", a carriage return "\r", every other
// byte below 32, 127 and every byte above 127 "\xHH" (two upper-case hex
// digits); all other bytes stand for themselves. The text is plain ASCII.
// A line that begins with "#" is a comment, so an English word that begins
// with "#" is written with "\x23" at the start of its line.
std::string escapeWord(std::string_view word);
std::string formatTableText(const CommandTable& table);

// A line of a table text that cannot be read.
struct TextError {
  std::size_t line = 0;  // from 1
  std::string message;   // e.g. "no tab between the English and the foreign word"
};

// The table that a text describes. Besides the escapes above (hex digits in
// either case), any byte but a tab and a line feed stands for itself; a
// carriage return right before a line feed belongs to the line end, and a
// last line needs no line feed. Comment lines (beginning with "#") are left
// out; every other line is an entry and must hold one tab and two words of
// 1 to 126 bytes, and there must be exactly 273 entries. Errors are listed
// in line order, at most one per line; line numbers count comment lines.
struct ParsedText {
  CommandTable table;
  std::vector<TextError> errors;
  std::array<std::size_t, kCommandCount> entryLines{};  // the line of each entry read
};
ParsedText parseTableText(std::string_view text);

// What would damage programs converted with the table, one message per
// problem, naming the entries:
// - an entry whose foreign word contains its English word (other than the
//   entry that puts in "Texto", which ends the line's translation);
// - two entries with the same English word;
// - an English word found inside a later entry's English word, which the
//   earlier entry would change first, unless a guard rule of the line
//   translator protects the pair;
// - a foreign word that contains a later entry's English word, which that
//   entry would change again (same guard exception).
// Entries with an empty word (a damaged record) are left out. An entry whose
// two words are equal is never applied, so only duplicates concern it.
std::vector<std::string> findTableHazards(const CommandTable& table);

// A problem that the converter does not refuse but that converted programs
// suffer from, with the entry it concerns (from 1), so that the line of a
// table text can be named.
struct TableFinding {
  std::size_t entry = 0;
  std::string message;  // e.g. "record 300 (foreign word of entry 27): ..."
};

// Words holding a NUL or another control byte (below 32, or 127), one
// finding per word: a stored length that runs into the record's zero
// padding gives such a word, which never matches a program (English) or is
// written into every converted line (foreign).
std::vector<TableFinding> findControlBytes(const CommandTable& table);

// An entry that a guard rule stops wherever a later entry's word stands as
// a call, as "cosh" before "cos": in a line such as y:=cos(x)+cosh(x) the
// first "cos" is followed by "(", so "cosh" stays in English; with the
// later entry moved first, it has been replaced by then. Asked of
// guardProtects, for the entries whose English word the later one does not
// hold (those are the hazards of findTableHazards).
std::vector<TableFinding> findGuardOrderHazards(const CommandTable& table);

// The bytes of a file of `fileSize` bytes after its 546th record, which the
// converter never reads; nothing for a file of at most 69,888 bytes.
std::optional<std::string> findBytesAfterLastRecord(std::size_t fileSize);

}  // namespace wordswap
