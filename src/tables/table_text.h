// Language tables as text: the escaped form of a word, and the text of a whole table, written and read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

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
// last line needs no line feed. A UTF-8 byte order mark at the start of
// the text is skipped. Comment lines (beginning with "#") and empty lines
// are left out; every other line is an entry and must hold one tab and two
// words of 1 to 126 bytes, and there must be exactly 273 entries. Errors
// are listed in line order, at most one per line; line numbers count every
// line.
struct ParsedText {
  CommandTable table;
  std::vector<TextError> errors;
  std::array<std::size_t, kCommandCount> entryLines{};  // the line of each entry read
  bool byteOrderMarkSkipped = false;
};
ParsedText parseTableText(std::string_view text);

// A line of a text that cannot be read, as "line N: message".
std::string describeTextError(const TextError& error);

// What keeps the words of an entry from a table, as a text's line says it
// ("empty English word", "foreign word of 130 bytes; a record holds at most
// 126"), the English word's first; "" when both are 1 to 126 bytes long.
std::string entryWordsProblem(const CommandPair& pair);

// Whether a file of this name is taken as a table text rather than a table
// file: its name ends in ".txt", in any letter case.
bool namesTableText(std::string_view name);

}  // namespace wordswap
