// The table text: escapes, comments, empty lines, a byte order mark, line ends, and the errors that name a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/table_fixture.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

using testing::plainTable;

TEST(TableText, EveryByteSurvivesEscapingAndParsing) {
  EXPECT_EQ(escapeWord("a\\b\tc\nd\re"), "a\\\\b\\tc\\nd\\re");
  EXPECT_EQ(escapeWord(std::string("\0\x1F \x7E\x7F\x80\xFF", 7)), "\\x00\\x1F ~\\x7F\\x80\\xFF");
  EXPECT_EQ(escapeWord("\"quoted\", #1"), "\"quoted\", #1");

  CommandTable table = plainTable();
  std::string allBytes;
  for (int b = 0; b < 256; ++b) {
    allBytes += static_cast<char>(b);
  }
  table[0] = {allBytes.substr(0, 126), allBytes.substr(126, 126)};
  table[1] = {allBytes.substr(252), "#not a comment"};
  table[2] = {"#hash", "x"};  // an English word that begins like a comment line
  const std::string text = formatTableText(table);
  EXPECT_NE(text.find("\n\\x23hash\tx\n"), std::string::npos);
  for (const char c : text) {
    EXPECT_TRUE(c == '\t' || c == '\n' || (c >= 32 && c < 127)) << int(c);
  }
  const ParsedText parsed = parseTableText(text);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(parsed.table[i].english, table[i].english) << i;
    EXPECT_EQ(parsed.table[i].foreign, table[i].foreign) << i;
  }
}

// The text of 273 numbered entries with `line` (from 1) replaced.
std::string textWithLine(std::size_t line, std::string_view replacement) {
  std::string text;
  for (std::size_t i = 1; i <= 273; ++i) {
    text += i == line ? std::string(replacement) : "Cmd" + std::to_string(i) + "\tFgn";
    text += '\n';
  }
  return text;
}

TEST(TableText, CommentsCrLfAndAMissingLastLineFeedAreAccepted) {
  std::string text = "# comment\r\n#\n" + textWithLine(0, "");
  std::string crlf;
  for (const char c : text) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  crlf.pop_back();
  crlf.pop_back();  // no line end after the last entry
  const ParsedText parsed = parseTableText(crlf);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
  EXPECT_EQ(parsed.table[0].english, "Cmd1");
  EXPECT_EQ(parsed.table[272].foreign, "Fgn");
  // A carriage return that does not end the line is part of the word.
  EXPECT_EQ(parseTableText(textWithLine(4, "a\rb\tc")).table[3].english, "a\rb");
}

TEST(TableText, ErrorsNameTheLineAndWhatIsWrong) {
  const struct {
    std::size_t line;
    std::string text;
    std::string message;
  } cases[] = {
      {12, "NoTab", "no tab between the English and the foreign word"},
      {12, "  \t", "empty foreign word"},  // not blank: only an empty line is
      {12, "\r\r", "no tab between the English and the foreign word"},
      {12, "a\tb\tc", "more than one tab (write a tab inside a word as \\t)"},
      {12, "\tFgn", "empty English word"},
      {12, "Cmd\t", "empty foreign word"},
      {12, std::string(127, 'e') + "\tf", "English word of 127 bytes; a record holds at most 126"},
      {12, "e\t" + std::string(120, 'f') + "\\x41\\x41\\x41\\x41\\x41\\x41\\x41",
       "foreign word of 127 bytes; a record holds at most 126"},
      {12, "a\\q\tb", "bad escape \\q in the English word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\tb\\x4g", "bad escape \\x4g in the foreign word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\tb\\x4", "bad escape \\x4 in the foreign word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\\\x01\tb", "bad escape \\\\x01 in the English word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\tb\\", "a backslash ends the foreign word (write \\\\, \\t, \\n, \\r or \\xHH)"},
  };
  for (const auto& c : cases) {
    const ParsedText parsed = parseTableText(textWithLine(c.line, c.text));
    ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
    EXPECT_EQ(parsed.errors[0].line, c.line) << c.text;
    EXPECT_EQ(parsed.errors[0].message, c.message) << c.text;
  }
  // 126 bytes, also when written with escapes, fit.
  std::string escaped126(63, 'f');
  for (int i = 0; i < 63; ++i) {
    escaped126 += "\\x41";
  }
  const ParsedText longest = parseTableText(textWithLine(5, std::string(126, 'e') + "\t" + escaped126));
  ASSERT_TRUE(longest.errors.empty()) << longest.errors[0].message;
  EXPECT_EQ(longest.table[4].foreign, std::string(63, 'f') + std::string(63, 'A'));
}

TEST(TableText, WrongNumberOfEntriesIsNamedAtTheLineWhereItShows) {
  std::string text = textWithLine(0, "");
  const ParsedText extra = parseTableText("# one comment\n" + text + "One\tMore\n");
  ASSERT_EQ(extra.errors.size(), 1u);
  EXPECT_EQ(extra.errors[0].line, 275u);
  EXPECT_EQ(extra.errors[0].message, "more than 273 entries; a table holds exactly 273");

  text.resize(text.rfind("Cmd273"));
  const ParsedText shorter = parseTableText(text);
  ASSERT_EQ(shorter.errors.size(), 1u);
  EXPECT_EQ(shorter.errors[0].line, 273u);
  EXPECT_EQ(shorter.errors[0].message, "the text ends after 272 entries; a table holds exactly 273");

  const ParsedText none = parseTableText("");
  ASSERT_EQ(none.errors.size(), 1u);
  EXPECT_EQ(none.errors[0].line, 1u);
  EXPECT_EQ(none.errors[0].message, "the text ends after 0 entries; a table holds exactly 273");

  const ParsedText one = parseTableText("a\tb\n");
  ASSERT_EQ(one.errors.size(), 1u);
  EXPECT_EQ(one.errors[0].message, "the text ends after 1 entry; a table holds exactly 273");

  // Every bad line is named, and a short text as well.
  const ParsedText many = parseTableText("x\ny\tz\n\tw\n");
  ASSERT_EQ(many.errors.size(), 3u);
  EXPECT_EQ(many.errors[0].line, 1u);
  EXPECT_EQ(many.errors[1].line, 3u);
  EXPECT_EQ(many.errors[2].line, 4u);
}

// Only an empty line is blank: a CR before its LF belongs to the line end,
// while a line of blanks is an entry. A byte order mark is skipped and
// said to be; the lines keep their numbers.
TEST(TableText, EmptyLinesAndAByteOrderMarkAtTheStartAreSkipped) {
  std::string text = textWithLine(0, "");
  text.insert(text.find("Cmd3\t"), "\n\r\n");  // two blank lines before entry 3
  text += "\n\n";
  ParsedText parsed = parseTableText(text);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
  EXPECT_FALSE(parsed.byteOrderMarkSkipped);
  EXPECT_EQ(parsed.table[2].english, "Cmd3");
  EXPECT_EQ(parsed.entryLines[1], 2u);
  EXPECT_EQ(parsed.entryLines[2], 5u);
  EXPECT_EQ(parsed.entryLines[272], 275u);

  parsed = parseTableText("\xEF\xBB\xBF# comment\n" + text);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
  EXPECT_TRUE(parsed.byteOrderMarkSkipped);
  EXPECT_EQ(parsed.table[0].english, "Cmd1");
  EXPECT_EQ(parsed.entryLines[0], 2u);

  // Right before an entry, the mark is skipped and the entry read whole.
  parsed = parseTableText("\xEF\xBB\xBF" + text);
  EXPECT_TRUE(parsed.byteOrderMarkSkipped);
  EXPECT_EQ(parsed.table[0].english, "Cmd1");
  // Anywhere else it is part of a word.
  parsed = parseTableText("# comment\n\xEF\xBB\xBF" + text);
  EXPECT_FALSE(parsed.byteOrderMarkSkipped);
  EXPECT_EQ(parsed.table[0].english,
            "\xEF\xBB\xBF"
            "Cmd1");

  // A line of a blank, a tab and a blank is an entry of two blanks.
  EXPECT_EQ(parseTableText(textWithLine(7, " \t ")).table[6].foreign, " ");
  // An empty line in place of an entry leaves the text one entry short.
  const ParsedText missing = parseTableText(textWithLine(12, ""));
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0].line, 274u);
  EXPECT_EQ(missing.errors[0].message, "the text ends after 272 entries; a table holds exactly 273");
}

}  // namespace
}  // namespace wordswap
