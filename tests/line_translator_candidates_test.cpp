// The line translator's search for the entries worth trying: words found wherever their pair lies, words formed by replacements, and the full table on a long line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "conversion/line_translator.h"
#include "support/reference_translator.h"
#include "support/translator_tables.h"

namespace wordswap {
namespace {

using testing::Entries;
using testing::tableOf;

std::string reference(const std::string& line, const CommandTable& table) {
  return wordswap::testing::referenceTranslateLine(line, table).value_or("(runs away)");
}

struct CandidateCase {
  const char* why;
  Entries entries;
  std::string line;
  std::string expected;
};

// A later entry is tried only when its word occurs; these lines hold a
// later entry's word only after an earlier replacement, or in places where
// a search that looked only at the line as given would miss it.
TEST(LineTranslatorCandidates, FindsEveryWordThatOccursWhenItsTurnComes) {
  // A foreign word long enough that the fourth replacement makes the short
  // line long: the first one formed "Wb", the last one nothing.
  const std::string tall = std::string(299, 'y') + "W";
  const std::vector<CandidateCase> cases = {
      {"formed before the line grew long", {{"Q", tall}, {"Wb", "!"}}, "QbQQQ",
       std::string(299, 'y') + "!" + tall + tall + tall},
      {"word at the start, the end and as the whole line", {{"Disp", "AFF"}}, "Disp", "AFF"},
      {"one-byte words", {{"x", "y"}, {"y", "z"}}, "x+y", "z+z"},
      {"a one-byte word next to a longer one", {{"ab", "Q"}, {"Q", "R"}}, "abab", "RR"},
      {"formed across the left edge", {{"Disp", "ZZ"}, {"aZ", "W"}}, "aDisp", "WZ"},
      {"formed across the right edge", {{"Disp", "ZZ"}, {"Zb", "W"}}, "Dispb", "ZW"},
      {"formed inside the foreign word", {{"Iff", "xEndIx"}, {"EndI", "F"}}, "Iff", "xFx"},
      {"formed around the foreign word", {{"b", "c"}, {"acd", "Y"}}, "abd", "Y"},
      {"formed where an empty foreign word joins two parts", {{"Disp", ""}, {"ab", "Y"}}, "aDispb", "Y"},
      {"formed by the second of two entries", {{"p", "q"}, {"r", "qq"}, {"qqq", "W"}}, "pr", "W"},
      {"destroyed by an earlier entry", {{"EndIf", "FIN"}, {"If", "SI"}}, "EndIf", "FIN"},
      {"no entry's word at all", {{"Disp", "AFF"}, {"If", "SI"}}, ":x+1->y", ":x+1->y"},
  };
  for (const CandidateCase& c : cases) {
    const CommandTable table = tableOf(c.entries);
    EXPECT_EQ(reference(c.line, table), c.expected) << c.why;
    for (const auto& [path, translated] : testing::translatedByEveryPath(table, c.line)) {
      EXPECT_EQ(translated, c.expected) << c.why << ", " << path;
    }
  }
}

// All 273 entries hold words that share pairs of bytes with each other
// ("Pxl...", "Zoom...", "End..."); every one must be found on a line that
// holds them all, one after another, and on the same line again later.
TEST(LineTranslatorCandidates, FindsEveryEntryOfAFullTableOnOneLine) {
  CommandTable table;
  std::string line;
  const char* const stems[] = {"Pxl", "Zoom", "End", "Clr", "Draw", "rand", "get", "set", "Line", "Disp"};
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string english = stems[i % std::size(stems)];
    english += static_cast<char>('A' + i / 26 % 26);
    english += static_cast<char>('a' + i % 26);
    table[i] = {english, "#" + std::to_string(i) + "#"};
    line += english + ":";
  }
  const std::string expected = reference(line, table);
  EXPECT_EQ(expected.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << expected;
  for (const TranslatorMode mode : {TranslatorMode::Fast, TranslatorMode::Plain}) {
    LineTranslator translator(table, mode);
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(translator.translate(line), expected);
  }
}

}  // namespace
}  // namespace wordswap
