// The whole-words rule: strings and comments, names and numbers, glued words and operator escapes, letter case,
// which entry wins, and reading on after a replacement; each case by the translator, in a block and by the reference.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/whole_word_rule.h"
#include "conversion/whole_word_translator.h"
#include "support/reference_whole_words.h"
#include "support/translator_tables.h"

namespace wordswap {
namespace {

using testing::Entries;
using testing::tableOf;

struct WholeWordCase {
  std::string line;
  Entries entries;
  std::string expected;
};

// The translator one line at a time, in a block amid other lines, and the
// reference give the expected line.
void expectWholeWords(const WholeWordCase& c) {
  SCOPED_TRACE("line: " + c.line);
  const CommandTable table = tableOf(c.entries);
  WholeWordTranslator translator(table);
  EXPECT_EQ(translator.translate(c.line), c.expected);
  const std::string buffer = "Stop\n" + c.line + "\n\"x";
  const std::string_view view(buffer);
  const std::string_view lines[] = {view.substr(0, 4), view.substr(5, c.line.size()), view.substr(6 + c.line.size())};
  const WholeWordTranslator::Block block = translator.translateLines(lines, "\r\n");
  EXPECT_EQ(block.lines, 3U);
  EXPECT_EQ(block.text, std::string(translator.translate("Stop")) + "\r\n" + c.expected + "\r\n\"x\r\n");
  EXPECT_EQ(testing::referenceWholeWords(c.line, table), c.expected) << "the reference";
}

const Entries kDisp = {{"Disp", "AFF"}};

// Every point of the rule, in the order the rule states them.
TEST(WholeWordRule, EveryPointOfTheRule) {
  const Entries words = {{"Disp", "AFF"}, {"Disp x", "AFFX"}, {"+", " plus "}, {"(-)", "NEG"}};
  const std::vector<WholeWordCase> cases = {
      // 1. Strings and comments are copied as they are.
      {"", kDisp, ""},
      {"Disp \"Disp\":Disp x", kDisp, "AFF \"Disp\":AFF x"},
      {"Disp \"Disp x", kDisp, "AFF \"Disp x"},  // a string that the line's end closes
      {"\"a\"Disp\"b\"", kDisp, "\"a\"AFF\"b\""},
      {"\"\"\"Disp\"", kDisp, "\"\"\"Disp\""},
      {"Disp x\xA9 Disp y", kDisp, "AFF x\xA9 Disp y"},
      {"\xA9" "Disp", kDisp, "\xA9" "Disp"},
      {"Disp \"\xA9\":Disp x", kDisp, "AFF \"\xA9\":AFF x"},  // the comment sign inside a string
      {"Disp \"a\xA9" "Disp\"\xA9\"Disp\"", kDisp, "AFF \"a\xA9" "Disp\"\xA9\"Disp\""},
      // 2. A name is its name bytes after its leading digits, and 3. it is replaced only whole.
      {"2cos(x)", {{"cos", "COS"}}, "2COS(x)"},
      {"12Disp x", kDisp, "12AFF x"},
      {"x2cos(x)", {{"cos", "COS"}}, "x2cos(x)"},
      {"Disp2 x", kDisp, "Disp2 x"},
      {"_Disp Disp_ Disp", kDisp, "_Disp Disp_ AFF"},
      {"\xC9" "Disp Disp\xE9 Disp\xFF", kDisp, "\xC9" "Disp Disp\xE9 Disp\xFF"},  // Latin-1 letters
      {"Disp\xD7" "2 Disp\xF7" "2", kDisp, "AFF\xD7" "2 AFF\xF7" "2"},  // the multiplication and division signs
      {"2pi+pi", {{"2pi", "DEUXPI"}, {"pi", "PI"}}, "2PI+PI"},  // a word beginning with a digit never matches
      {"rcmean(nums)", {{"mean", "moyenne"}}, "rcmean(nums)"},
      {"DispG:Disp", kDisp, "DispG:AFF"},
      {"DispG:Disp", {{"Disp", "AFF"}, {"DispG", "AFFG"}}, "AFFG:AFF"},
      {"cosh(x)+cos(x)", {{"cos", "COS"}}, "cosh(x)+COS(x)"},
      {"PxlText \"a\",1,1:Text \"b\"", {{"Text", "Texto"}}, "PxlText \"a\",1,1:Texto \"b\""},
      // 3. A backslash glues a word, unless it is one of an operator escape.
      {"sin\\^-1\\(x)", {{"sin", "SIN"}}, "sin\\^-1\\(x)"},
      {"\\theta\\min", {{"min", "MIN"}, {"theta", "THETA"}}, "\\theta\\min"},
      {"main\\prog()", {{"main", "MAIN"}, {"prog", "PROG"}}, "main\\prog()"},
      {"\\Disp x:Disp\\ x", kDisp, "\\Disp x:Disp\\ x"},
      {"a\\<=\\max(l)", {{"max", "MAX"}}, "a\\<=\\MAX(l)"},
      {"x\\->\\Disp", kDisp, "x\\->\\AFF"},
      {"Disp\\->\\x", kDisp, "AFF\\->\\x"},
      {"Disp\\>=\\Disp\\/=\\Disp", kDisp, "AFF\\>=\\AFF\\/=\\AFF"},
      {"Disp\\<=Disp", kDisp, "Disp\\<=AFF"},  // half an operator is no operator
      {"Disp\\-Disp\\x", kDisp, "Disp\\-Disp\\x"},
      {"\\->\\\\Disp", kDisp, "\\->\\\\Disp"},  // a backslash of its own after the operator
      // 3. Words with other bytes than name bytes, where they begin in code.
      {"Disp x+1", words, "AFFX plus 1"},
      {"Disp xy", words, "AFF xy"},           // the longer word is glued, the shorter wins
      {"Disp x\\a", words, "AFF x\\a"},       // so by a backslash after it
      {"a+b\"+\"", words, "a plus b\"+\""},
      {"a\\+b", words, "a\\+b"},
      {"3(-)2", words, "3NEG2"},
      {"x:setMode(\"a\")", {{"setMode(", "MODE("}}, "x:MODE(\"a\")"},
      {"xsetMode(1)", {{"setMode(", "MODE("}}, "xsetMode(1)"},  // a word begins only where a name does
      {"x\\->\\y", {{"\\->\\", " TO "}, {"\"", "Q"}, {"\xA9", "C"}, {"a\nb", "N"}}, "x\\->\\y"},
      // 4. Letters in any ASCII case, the longest word first, then the exact one.
      {"ENdIf", {{"EndIf", "FINSI"}}, "FINSI"},
      {"DISP x:disp y", kDisp, "AFF x:AFF y"},
      {"\xC9t \xE9t", {{"\xC9t", "ETE"}}, "ETE \xE9t"},  // Latin-1 letters as they are
      {"Disp DISP disp", {{"Disp", "A"}, {"DISP", "B"}}, "A B A"},
      {"Disp DISP disp", {{"DISP", "B"}, {"Disp", "A"}}, "A B B"},
      {"disP", {{"Disp", "A"}, {"DISP", "B"}, {"disp", "C"}}, "A"},
      {"DISP X", {{"Disp", "A"}, {"DISP x", "B"}}, "B"},  // the longer word first, in any case
      // 5. Which entries apply, and which of equal words wins; no guard rows.
      {"Disp x", {{"Disp", "Disp"}, {"Disp", "AFF"}}, "AFF x"},  // an entry of two equal words is passed over
      {"disp x", {{"Disp", "Disp"}}, "disp x"},
      {"Disp x", {{"Disp", "A"}, {"Disp", "B"}}, "A x"},
      {"Disp x", {{"", "X"}}, "Disp x"},
      {"Disp x:Disp", {{"Disp", ""}}, " x:"},
      {"If x:EndIf", {{"If", "SI"}, {"EndIf", "FINSI"}}, "SI x:FINSI"},
      {"cos(x)+cosh(x)", {{"cos", "COS"}, {"cosh", "COSH"}}, "COS(x)+COSH(x)"},
      {"Text a:Disp x:Text b", {{"Text", "Texto"}, {"Disp", "DISP"}}, "Texto a:DISP x:Texto b"},
      {"Disp x:Text a:Text b", {{"Disp", "DISP"}, {"Text", "Texto"}}, "DISP x:Texto a:Texto b"},
      // 6. Reading goes on after the foreign word.
      {"Disp Disp", {{"Disp", "Disp Disp"}}, "Disp Disp Disp Disp"},
      {"a b", {{"a", "b"}, {"b", "c"}}, "b c"},
      {"Disp Disp", {{"Disp", "\"x"}}, "\"x \"x"},  // what is put in does not change how the line is read
      {"Disp Disp", {{"Disp", "\xA9"}}, "\xA9 \xA9"},
      {"Disp:Disp", {{"Disp", "x\\"}}, "x\\:x\\"},
  };
  for (const WholeWordCase& c : cases) expectWholeWords(c);
}

// What the table check relies on.
TEST(WholeWordRule, WhichWordsCanMatchAndWhichBackslashesAreAnOperators) {
  EXPECT_TRUE(canMatchWholeWord("setMode("));
  for (const std::string_view never : {"", "2x", "a\"", "\xA9", "a\\b", "a\rb", "a\nb"}) {
    EXPECT_FALSE(canMatchWholeWord(never)) << never;
  }
  EXPECT_TRUE(inOperatorEscape("a\\->\\b", 1));
  EXPECT_TRUE(inOperatorEscape("a\\->\\b", 4));
  EXPECT_FALSE(inOperatorEscape("a\\->b", 1));
  EXPECT_FALSE(inOperatorEscape("\\", 0));
}

}  // namespace
}  // namespace wordswap
