// The translation rule: table order, the search again after every replacement, the guard rows on the occurrence
// about to be replaced, and the bounds that end every line; each case by every path.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "conversion/line_translator.h"
#include "conversion/translation_rule.h"
#include "support/reference_translator.h"
#include "support/translator_tables.h"

namespace wordswap {
namespace {

using testing::Entries;
using testing::tableOf;

struct TranslationCase {
  Entries entries;
  std::string line;
  std::string expected;
};

// The rule, both translators and the block of lines give the expected line;
// so does the naive reference, where `withReference`.
void expectTranslation(const TranslationCase& c, bool withReference = true) {
  const CommandTable table = tableOf(c.entries);
  for (const auto& [path, translated] : testing::translatedByEveryPath(table, c.line)) {
    EXPECT_EQ(translated, c.expected) << path << ", line: " << c.line;
  }
  if (withReference) {
    EXPECT_EQ(testing::referenceTranslateLine(c.line, table).value_or("(runs away)"), c.expected)
        << "the reference, line: " << c.line;
  }
}

TEST(TranslationRule, EdgeCases) {
  const Entries disp = {{"Disp", "DISP"}};
  const std::vector<TranslationCase> cases = {
      {disp, "", ""},
      {disp, "Disp x:Disp y", "DISP x:DISP y"},
      {{{"Disp", "Disp"}}, "Disp x", "Disp x"},
      {{}, "Disp x", "Disp x"},
      {{{"Disp", ""}}, "Disp x", " x"},
      {{{"rand", "RAND"}}, "operand", "opeRAND"},
      {{{"cos", "COS"}}, "COS(x)", "COS(x)"},
      {{{"ab", "b"}}, "aab", "b"},
      {disp, "DispG", "DispG"},
      {disp, "Disp x:DispG", "DISP x:DispG"},
      {disp, "DispH DispT", "DispH DispT"},
      {{{"Line", "LIN"}}, "LineVert 3", "LineVert 3"},
      {{{"Line", "LIN"}}, "Line 0,0,1,1:LineTan", "LIN 0,0,1,1:LineTan"},
      {{{"Line", "LIN"}}, "LineHorz 3", "LineHorz 3"},
      {{{"rand", "RAND"}}, "randNorm(0,1)", "randNorm(0,1)"},
      {{{"rand", "RAND"}}, "randPoly(x,3)", "randPoly(x,3)"},
      {{{"rand", "RAND"}}, "randM(2,2)", "randM(2,2)"},
      {{{"rand", "RAND"}}, "rand(6)", "RAND(6)"},
      {{{"Cycle", "CYC"}}, "CyclePic p", "CyclePic p"},
      {{{"Cycle", "CYC"}}, "Cycle", "CYC"},
      {{{"Send", "SND"}}, "SendChat x", "SendChat x"},
      {{{"Send", "SND"}}, "SendCalc x", "SendCalc x"},
      {{{"Send", "SND"}}, "SendC", "SNDC"},
      {{{"cos", "COS"}}, "y:=cos(x)+cosh(x)", "y:=COS(x)+cosh(x)"},
      {{{"cos", "COS"}}, "x:=cosh", "x:=COSh"},
      {{{"cos", "COS"}}, "cos\\^-1(x)", "cos\\^-1(x)"},
      {{{"cos", "COS"}}, "cosh\\x", "cosh\\x"},
      {{{"cosh", "COSH"}}, "y:=cosh(x)", "y:=COSH(x)"},
      {{{"cosh", "COSH"}}, "cosh\\", "cosh\\"},
      {{{"cosh", "COSH"}}, "cos", "cos"},
      {{{"cos", "COS"}, {"cosh", "COSH"}}, "y:=cos(x)+cosh(x)", "y:=COS(x)+COSH(x)"},
      {{{"sin", "SIN"}}, "sinh\\(1)", "sinh\\(1)"},
      {{{"Text", "Texto"}, {"Disp", "DISP"}}, "PxlText s,1,1:Disp x", "PxlText s,1,1:DISP x"},
      {{{"Text", "Texto"}, {"Disp", "DISP"}}, "Disp x", "DISP x"},
      // A guard word is not a command word: rows only keep their own word.
      {{{"Disp", "DISP"}, {"x", "X"}}, "DispG x", "DispG X"},
      {{{"Text", "TXT"}}, "Text a:Text b", "TXT a:TXT b"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

// A guard row keeps the occurrence it protects and no other: the first
// occurrence of a word in the line no longer decides for the whole line.
// Each of these lines kept a command in English while the first occurrence
// decided.
TEST(TranslationRule, AGuardRowKeepsOnlyTheOccurrenceItProtects) {
  const std::vector<TranslationCase> cases = {
      {{{"Disp", "DISP"}}, "DispG:Disp x", "DispG:DISP x"},
      {{{"Disp", "DISP"}}, ":DispHome:Disp 1", ":DispHome:DISP 1"},
      {{{"Cycle", "CYC"}}, ":CyclePic 1,p:Cycle", ":CyclePic 1,p:CYC"},
      {{{"Send", "SND"}}, ":SendCalc a:Send b", ":SendCalc a:SND b"},
      {{{"cos", "COS"}}, "y:=cosh(x)+cos(x)", "y:=cosh(x)+COS(x)"},
      {{{"cosh", "COSH"}}, "y:=cos(x)+cosh(x)", "y:=cos(x)+COSH(x)"},
      {{{"cosh", "COSH"}}, "y:=cos\\^x+cosh(x)", "y:=cos\\^x+COSH(x)"},
      {{{"tan", "TAN"}, {"tanh", "TANH"}}, "x:=tanh(1)+tan(1)", "x:=TANH(1)+TAN(1)"},
      {{{"sinh", "SINH"}}, "y:=sin(a)+sinh(b)", "y:=sin(a)+SINH(b)"},
      {{{"Text", "Texto"}}, "PxlText s,1,1:Text t", "PxlText s,1,1:Texto t"},
      {{{"Text", "TXT"}}, "PxlText \"a\":Text \"b\"", "PxlText \"a\":TXT \"b\""},
      {{{"cos", "COS"}}, "cos\\^-1\\(0.5),cos(1)", "cos\\^-1\\(0.5),COS(1)"},
      // cos and cosh convert in either order.
      {{{"cos", "COS"}, {"cosh", "COSH"}}, "cosh(x)+cos(x)", "COSH(x)+COS(x)"},
      {{{"cosh", "COSH"}, {"cos", "COS"}}, "cosh(x)+cos(x)", "COSH(x)+COS(x)"},
      {{{"cosh", "COSH"}, {"cos", "COS"}}, "cos(x)+cosh(x)", "COS(x)+COSH(x)"},
      // And an occurrence is kept by its own row even where the line's
      // first occurrence would not have kept it.
      {{{"cosh", "COSH"}}, "cosx+cosh\\^-1\\(2)", "cosx+cosh\\^-1\\(2)"},
      {{{"cosh", "K"}}, "cosh(1):cos(2):cosh(3)", "K(1):cos(2):K(3)"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

// Replacements that interact with their neighbours and with other entries.
TEST(TranslationRule, OccurrencesFormedByReplacementsAndLaterEntries) {
  const std::vector<TranslationCase> cases = {
      // Occurrences formed with the characters before the replacement.
      {{{"ab", "b"}}, "aaaaaab", "b"},
      // ... and with the characters after it.
      {{{"ab", "a"}}, "aabbb", "aa"},
      // Each replacement moves one letter: the line is sorted.
      {{{"ab", "ba"}}, "aabb", "bbaa"},
      {{{"ab", "ba"}}, "abab", "bbaa"},
      // Later entries work on the words earlier entries put in.
      {{{"Disp", "Line"}, {"Line", "LIN"}}, "Disp x", "LIN x"},
      {{{"Line", "LIN"}, {"Disp", "Line"}}, "Disp x", "Line x"},
      // A replacement that forms "PxlText" keeps the Text in it.
      {{{"Text", "PxlTex"}}, "Textt", "PxlText"},
      {{{"Text", "P"}}, "TextxlText", "PxlText"},
      {{{"Text", "t"}}, "PxlTexText", "PxlText"},
      // A row looks at the line as the earlier entries left it: an earlier
      // replacement can put in what keeps an occurrence, or take it away.
      {{{"Get", "G"}, {"Disp", "DISP"}}, "Disp Get:DispGet x", "DISP G:DispG x"},
      {{{"Gx", "x"}, {"Disp", "DISP"}}, "DispGx", "DISPx"},
      {{{"Disp", "DISP"}, {"Gx", "x"}}, "DispGx", "Dispx"},
      // A replacement that forms an occurrence before the next one: both
      // are replaced, the search starting again from the start.
      {{{"cosh", "cos("}}, "cosh cosh", "cos( cos("},
      // Every byte counts: carriage returns, NUL and bytes above 127.
      {{{std::string("\0x", 2), "\xFF"}}, std::string("a\0x\0xb", 6), "a\xFF\xFF" "b"},
      {{{"\xE9t\xE9", "summer"}}, "\xE9t\xE9\r", "summer\r"},
      {{{"Disp", "DISP"}}, "disp DISP Dis p", "disp DISP Dis p"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

// Its search goes on right after the foreign word it put in: what that
// word holds or forms with the bytes beside it is not searched again.
TEST(TranslationRule, EntryWhoseForeignWordHoldsItsEnglishWordReplacesEachOccurrenceOnce) {
  const std::vector<TranslationCase> cases = {
      {{{"Disp", "DispX"}}, "Disp a:Disp b", "DispX a:DispX b"},
      {{{"a", "aa"}}, "aaa", "aaaaaa"},
      {{{"ab", "aab"}}, "abab", "aabaab"},
      {{{"b", "ab"}}, "bb", "abab"},
      {{{"ab", "bab"}}, "aab", "abab"},
      {{{"ab", "abb"}}, "aba", "abba"},
      {{{"Disp", "DispX"}}, "Disp a:DispG", "DispX a:DispG"},
      {{{"Disp", "DispX"}, {"X", "Y"}}, "Disp", "DispY"},
      {{{"Text", "PxlText"}}, "Text Text", "PxlText PxlText"},
      {{{"Text", "TextPxl"}}, "TextText:PxlText", "TextPxlText:PxlText"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

// A replacement by "Texto" ends nothing: Text to Texto is an entry whose
// foreign word holds its English word like any other, and the entries
// after it convert the rest of the line. Each of these lines was left as
// it stood after its first "Texto" while that replacement ended the line.
TEST(TranslationRule, AReplacementByTextoEndsNothingAndTheRestOfTheLineIsConverted) {
  const Entries textoThenDisp = {{"Text", "Texto"}, {"Disp", "DISP"}};
  const std::vector<TranslationCase> cases = {
      {textoThenDisp, "Text a:Disp x:Text b", "Texto a:DISP x:Texto b"},
      {{{"Disp", "DISP"}, {"Text", "Texto"}}, "Disp x:Text a:Text b", "DISP x:Texto a:Texto b"},
      {{{"Text", "Texto"}, {"a", "b"}}, "Text Text a", "Texto Texto b"},
      {textoThenDisp, ":Text \"Disp\":Disp 1", ":Texto \"DISP\":DISP 1"},
      {textoThenDisp, "Text a:PxlText b:Text c:Disp", "Texto a:PxlText b:Texto c:DISP"},
      // Later entries also see the "Texto" put in.
      {{{"Text", "Texto"}, {"o", "0"}}, "Text o", "Text0 0"},
      {{{"Text", "Texto"}, {"Texto", "T"}}, "Text", "T"},
      // Any foreign word "Texto", whatever its English word.
      {{{"Tx", "Texto"}, {"Disp", "DISP"}}, "Tx:Tx:Disp", "Texto:Texto:DISP"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

TEST(TranslationRule, EmptyEnglishWordReplacesNothing) {
  const std::vector<TranslationCase> cases = {
      {{{"", "X"}}, "Disp x", "Disp x"},
      {{{"", "X"}}, "", ""},
      {{{"", "X"}, {"Disp", "DISP"}}, "Disp x", "DISP x"},
      {{{"Disp", ""}, {"", "X"}}, "Disp", ""},
  };
  for (const TranslationCase& c : cases) expectTranslation(c, false);
}

TEST(TranslationRule, EveryLineEndsEvenWhenReplacementsKeepFormingOccurrences) {
  // "ab" -> "bbaa" forms a new "ab" with the letter before it after every
  // other replacement, without end; the entry goes on replacing for a while,
  // then only searches onward.
  const CommandTable table = tableOf({{"ab", "bbaa"}});
  const std::string result = translateLine("aab", table);
  EXPECT_GT(result.size(), 3u);
  EXPECT_LT(result.size(), 100000u);
  for (const auto& [path, translated] : testing::translatedByEveryPath(table, "aab")) {
    EXPECT_EQ(translated, result) << path;
  }
}

TEST(TranslationRule, LongLinesAndLongWordsGoThroughWhole) {
  std::string packed;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    packed += "Disp ";
    expected += "Afficher ";
  }
  expectTranslation({{{"Disp", "Afficher"}}, packed, expected}, false);
  expectTranslation({{{"ab", "b"}}, std::string(50000, 'a') + "b", "b"}, false);

  const std::string longEnglish(126, 'e');
  const std::string longForeign(126, 'f');
  expectTranslation({{{longEnglish, longForeign}}, "<" + longEnglish + longEnglish + ">",
                     "<" + longForeign + longForeign + ">"});
  std::string manyLong;
  for (int i = 0; i < 1000; ++i) manyLong += longForeign;
  expectTranslation({{{"x", longForeign}}, std::string(1000, 'x'), manyLong});
}

// Each row on occurrences right at the line's ends, cut short, and with
// the bytes it looks for on the wrong side.
TEST(GuardRows, EachRowJudgesTheOccurrenceItself) {
  struct ProtectionCase {
    std::string line;
    std::size_t at;  // from 0
    std::string english;
    bool protects;
  };
  const std::vector<ProtectionCase> cases = {
      {"cos\\^", 0, "cos", true},      {"cosh(", 0, "cos", true},       {"cosh\\", 0, "cos", true},
      {"cosh", 0, "cos", false},       {"cos(x)", 0, "cos", false},     {"cos\\", 0, "cos", false},
      {"cosh\\", 0, "cosh", true},     {"cosh(", 0, "cosh", false},     {"cosh", 0, "cosh", false},
      {"cos(x)+cosh\\^", 7, "cosh", true}, {"cos(x)+cosh(x)", 7, "cosh", false},
      {"CyclePic", 0, "Cycle", true},  {"Cycle P", 0, "Cycle", false},  {"Cycle", 0, "Cycle", false},
      {"DispG", 0, "Disp", true},      {"DispH", 0, "Disp", true},      {"DispT", 0, "Disp", true},
      {"Disp G", 0, "Disp", false},    {"DispG:Disp x", 6, "Disp", false}, {"DispG", 0, "DispG", false},
      {"LineH", 0, "Line", true},      {"LineT", 0, "Line", true},      {"LineV", 0, "Line", true},
      {"Line(", 0, "Line", false},     {"randM", 0, "rand", true},      {"randN", 0, "rand", true},
      {"randP", 0, "rand", true},      {"rand(", 0, "rand", false},     {"SendCa", 0, "Send", true},
      {"SendCh", 0, "Send", true},     {"SendC", 0, "Send", false},     {"Sendch", 0, "Send", false},
      {"sinh(", 0, "sin", true},       {"sinh\\", 0, "sinh", true},     {"tanh\\", 0, "tan", true},
      {"tan\\^", 0, "tan", true},      {"tanh(", 0, "tanh", false},     {"PxlText", 3, "Text", true},
      {"xlText", 2, "Text", false},    {"Text:PxlText", 0, "Text", false}, {"PxlText", 0, "PxlText", false},
      {"Pxl Text", 4, "Text", false},  {"TextPxl", 0, "Text", false},
  };
  for (const ProtectionCase& c : cases) {
    ASSERT_EQ(c.line.compare(c.at, c.english.size(), c.english), 0) << c.line;
    EXPECT_EQ(testing::ruleProtects(c.line, c.at, c.english), c.protects) << c.line << " / " << c.english;
    EXPECT_EQ(testing::referenceProtects(c.line, c.at + 1, c.english), c.protects) << c.line << " / " << c.english;
  }
  EXPECT_EQ(guardRowFor("cos")->number, 1);
  EXPECT_EQ(guardRowFor("Text")->number, 12);
  EXPECT_EQ(guardRowFor("Texto"), nullptr);
  EXPECT_EQ(guardRowFor(""), nullptr);
}

// What lets the rule search again from just before a replacement instead
// of from the start of the line: the bytes a row looks at after a
// protected occurrence never hold the start of another occurrence of its
// word, since no piece holds the word's first byte, and what Text's row
// looks at before it cannot be the end of another Text.
TEST(GuardRows, WhatARowLooksAtNeverReachesAnotherOccurrenceOfItsWord) {
  for (const GuardRow& row : guardRows()) {
    for (const std::string_view piece : row.followedBy) {
      EXPECT_EQ(piece.find(row.english.front()), std::string_view::npos) << "row " << row.number;
    }
    for (std::size_t overlap = 1; overlap <= row.precededBy.size() && overlap < row.english.size(); ++overlap) {
      EXPECT_NE(row.english.substr(row.english.size() - overlap), row.precededBy.substr(0, overlap))
          << "row " << row.number;
    }
    EXPECT_EQ(guardRowFor(row.english), &row) << "one row per word, row " << row.number;
  }
}

}  // namespace
}  // namespace wordswap
