// The table file's record layout, the table text with its escapes and errors, and the hazards check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/guard_rules.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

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
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x04\x00" "Disp", 6));
  EXPECT_EQ(bytes.substr(6, 122), std::string(122, '\0'));
  EXPECT_EQ(bytes.substr(273 * 128, 8), std::string("\x05\x00" "Fgn1x", 7) + '\0');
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

TEST(TableFileLayout, DecodingListsEveryBadLengthAndStopsAtAnEarlyEnd) {
  std::string bytes = encodeTable(numberedTable());
  bytes[2 * 128] = 0;                                 // record 3: length 0
  bytes[300 * 128] = '\x7F';                          // record 301: length 127
  bytes.resize(545 * 128 + 2 + 6);                    // record 546 "Fgn273x" one byte short
  const DecodedTable decoded = decodeTable(bytes);
  ASSERT_EQ(decoded.faults.size(), 3u);
  EXPECT_EQ(decoded.faults[0].message,
            "record 3 (English word of entry 3): length 0, but a word needs 1 to 126 bytes; "
            "the converter stops with 59 \"Bad record length\"");
  EXPECT_EQ(decoded.faults[1].message,
            "record 301 (foreign word of entry 28): length 127, but a word needs 1 to 126 bytes; "
            "the converter stops with 59 \"Bad record length\"");
  EXPECT_EQ(decoded.faults[2].record, 546u);
  EXPECT_EQ(decoded.faults[2].errorNumber, 62);
  EXPECT_EQ(decoded.faults[2].message,
            "record 546 (foreign word of entry 273): the file ends before the word is complete; "
            "the converter stops with 62 \"Input past end of file\"");
  EXPECT_EQ(decoded.table[2].english, "");
  EXPECT_EQ(decoded.table[3].english, "Cmd4x");

  const DecodedTable empty = decodeTable("");
  ASSERT_EQ(empty.faults.size(), 1u);
  EXPECT_EQ(empty.faults[0].record, 1u);
  const std::string whole = encodeTable(numberedTable());
  EXPECT_TRUE(decodeTable(whole.substr(0, 545 * 128 + 2 + 7)).faults.empty());
}

TEST(TableText, EveryByteSurvivesEscapingAndParsing) {
  EXPECT_EQ(escapeWord("a\\b\tc\nd\re"), "a\\\\b\\tc\\nd\\re");
  EXPECT_EQ(escapeWord(std::string("\0\x1F \x7E\x7F\x80\xFF", 7)), "\\x00\\x1F ~\\x7F\\x80\\xFF");
  EXPECT_EQ(escapeWord("\"quoted\", #1"), "\"quoted\", #1");

  CommandTable table = numberedTable();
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
      {12, "", "no tab between the English and the foreign word"},
      {12, "a\tb\tc", "more than one tab (write a tab inside a word as \\t)"},
      {12, "\tFgn", "empty English word"},
      {12, "Cmd\t", "empty foreign word"},
      {12, std::string(127, 'e') + "\tf", "English word of 127 bytes; a record holds at most 126"},
      {12, "e\t" + std::string(120, 'f') + "\\x41\\x41\\x41\\x41\\x41\\x41\\x41",
       "foreign word of 127 bytes; a record holds at most 126"},
      {12, "a\\q\tb", "bad escape \\q in the English word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\tb\\x4g", "bad escape \\x4g in the foreign word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\tb\\x4", "bad escape \\x4 in the foreign word (write \\\\, \\t, \\n, \\r or \\xHH)"},
      {12, "a\\\x01\tb",
       "bad escape \\\\x01 in the English word (write \\\\, \\t, \\n, \\r or \\xHH)"},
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

  // Every bad line is named, and a short text as well.
  const ParsedText many = parseTableText("x\ny\tz\n\tw\n");
  ASSERT_EQ(many.errors.size(), 3u);
  EXPECT_EQ(many.errors[0].line, 1u);
  EXPECT_EQ(many.errors[1].line, 3u);
  EXPECT_EQ(many.errors[2].line, 4u);
}

// A table of distinct harmless entries with some entries set.
CommandTable tableWith(std::initializer_list<std::pair<std::size_t, CommandPair>> entries) {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {"W" + std::to_string(i + 1) + "q", "Z" + std::to_string(i + 1) + "q"};
  }
  for (const auto& [entry, pair] : entries) {
    table[entry - 1] = pair;
  }
  return table;
}

TEST(TableHazards, NoneInAHarmlessTable) {
  EXPECT_TRUE(findTableHazards(tableWith({})).empty());
  // Equal words are never applied; "Texto" ends the line's translation.
  EXPECT_TRUE(findTableHazards(tableWith({{1, {"Lbl", "Lbl"}}, {2, {"Text", "Texto"}}})).empty());
}

TEST(TableHazards, EachHazardIsOneLineNamingTheEntries) {
  const std::vector<std::string> hazards = findTableHazards(tableWith({
      {3, {"Disp", "xDispx"}},
      {10, {"Goto", "G1"}},
      {20, {"Goto", "G2"}},
      {30, {"If", "SI"}},
      {40, {"EndIf", "FINSI"}},
      {50, {"Pause", "Arr\xEAt"}},
      {60, {"Arr", "ARR"}},
  }));
  const std::vector<std::string> expected = {
      "entry 3: the foreign word \"xDispx\" contains its English word \"Disp\"",
      "entries 10 and 20: the same English word \"Goto\"",
      "entries 30 and 40: \"If\" (entry 30) occurs inside the later \"EndIf\" (entry 40), which it "
      "would change first",
      "entries 50 and 60: the foreign word \"Arr\\xEAt\" (entry 50) contains the later English word "
      "\"Arr\" (entry 60), which would change it again",
  };
  EXPECT_EQ(hazards, expected);
  // The longer word first is safe.
  EXPECT_TRUE(findTableHazards(tableWith({{30, {"EndIf", "FINSI"}}, {40, {"If", "SI"}}})).empty());
}

TEST(TableHazards, GuardRulesProtectTheirPairsAndNoOthers) {
  const std::pair<std::string_view, std::string_view> protectedPairs[] = {
      {"cos", "cosh"},      {"sin", "sinh"},      {"tan", "tanh"},      {"Cycle", "CyclePic"},
      {"Disp", "DispG"},    {"Disp", "DispHome"}, {"Disp", "DispTbl"},  {"Line", "LineHorz"},
      {"Line", "LineTan"},  {"Line", "LineVert"}, {"rand", "randMat"},  {"rand", "randNorm"},
      {"rand", "randPoly"}, {"Send", "SendCalc"}, {"Send", "SendChat"}, {"Text", "PxlText"},
  };
  // The check's view of the guard rules agrees with the line translator's,
  // for a command written with its opening parenthesis.
  for (const auto& [shorter, longer] : protectedPairs) {
    EXPECT_TRUE(guardProtects(shorter, longer)) << shorter << " in " << longer;
    EXPECT_TRUE(guardSuppresses(std::string(longer) + "(x)", shorter)) << shorter << " in " << longer;
    EXPECT_TRUE(findTableHazards(tableWith({{1, {std::string(shorter), "A1"}},
                                            {2, {std::string(longer), "A2"}}}))
                    .empty())
        << shorter << " before " << longer;
  }
  const std::pair<std::string_view, std::string_view> unprotectedPairs[] = {
      {"Text", "PtText"}, {"Line", "PxlLine"}, {"Disp", "DispX"}, {"Send", "Sender"},
      {"rand", "operand"}, {"Cycle", "Cycled"}, {"cos", "arccos"}, {"If", "EndIf"},
      {"Get", "GetCalc"}, {"In", "Input"}, {"sin", "arcsin"}, {"tan", "tan2"},
  };
  for (const auto& [shorter, longer] : unprotectedPairs) {
    EXPECT_FALSE(guardProtects(shorter, longer)) << shorter << " in " << longer;
    EXPECT_FALSE(guardSuppresses(std::string(longer) + "(x)", shorter)) << shorter << " in " << longer;
  }
  EXPECT_EQ(findTableHazards(tableWith({{1, {"Text", "T"}}, {2, {"PtText", "P"}}})).size(), 1u);
}

}  // namespace
}  // namespace wordswap
