// The line translator: table order, repeated search, guard rules, the stop after "Texto", and a randomized
// comparison with a naive reference translator.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/guard_rules.h"
#include "conversion/line_translator.h"
#include "support/reference_translator.h"
#include "support/translator_tables.h"

namespace wordswap {
namespace {

using testing::Entries;
using testing::randomTable;
using testing::tableOf;
using testing::wordFamilies;

struct TranslationCase {
  Entries entries;
  std::string line;
  std::string expected;
};

// Checks the one-call form, the prepared form, and the path the conversion
// pass takes (the line in a text of lines, put into a room) on one case.
void expectTranslation(const TranslationCase& c) {
  const CommandTable table = tableOf(c.entries);
  EXPECT_EQ(translateLine(c.line, table), c.expected) << "line: " << c.line;
  LineTranslator translator(table);
  std::string line = c.line;
  translator.translate(line);
  EXPECT_EQ(line, c.expected) << "prepared, line: " << c.line;
  EXPECT_EQ(translator.translate(std::string_view(c.line)), c.expected) << "as a view, line: " << c.line;
  const std::string text = ":Disp x\r\n" + c.line + "\r\n:Stop\r\n";
  const std::string_view lines[] = {std::string_view(text).substr(9, c.line.size())};
  EXPECT_EQ(testing::translatedThroughRooms(translator, text, lines, "\r\n", LineTranslator::roomForALine("\r\n")),
            c.expected + "\r\n")
      << "put into a room, line: " << c.line;
}

// The view form gives a line that no entry changes as that line itself, so
// that the view outlives the next call; any other line's translation lasts
// until the next call, and leaves the given line alone.
TEST(TranslateLine, ViewOfAnUnchangedLineOutlivesTheNextCall) {
  LineTranslator translator(tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}}));
  const std::string plain = ":For x,1,5";
  const std::string guarded = ":DispG";
  const std::string line = ":If x=1:Stop:Disp x";
  const std::string_view plainView = translator.translate(std::string_view(plain));
  const std::string_view guardedView = translator.translate(std::string_view(guarded));
  const std::string_view translated = translator.translate(std::string_view(line));
  EXPECT_EQ(translated, ":If x=1:ARRET:AFFICHE x");
  EXPECT_EQ(line, ":If x=1:Stop:Disp x");
  EXPECT_EQ(translator.translate(std::string_view(":Stop:Stop:Stop:Stop:Stop")), ":ARRET:ARRET:ARRET:ARRET:ARRET");
  EXPECT_EQ(plainView, plain);
  EXPECT_EQ(guardedView, guarded);
  // So it does for a line in the text the translator was told to expect.
  const std::string text = "Disp:For x,1,5\rDisp\r";
  translator.expectLinesIn(text);
  const std::string_view inText = translator.translate(std::string_view(text).substr(5, 9));
  EXPECT_EQ(translator.translate(std::string_view(text).substr(0, 4)), "AFFICHE");
  EXPECT_EQ(inText, "For x,1,5");
  translator.expectLinesIn({});
}

TEST(TranslateLine, EdgeCases) {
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
      {disp, "DispG:Disp x", "DispG:Disp x"},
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
      {{{"cos", "COS"}}, "y:=cosh(x)+cos(x)", "y:=cosh(x)+cos(x)"},
      {{{"cos", "COS"}}, "x:=cosh", "x:=COSh"},
      {{{"cos", "COS"}}, "cos\\^-1(x)", "cos\\^-1(x)"},
      {{{"cos", "COS"}}, "cosh\\x", "cosh\\x"},
      {{{"cosh", "COSH"}}, "y:=cos(x)+cosh(x)", "y:=cos(x)+cosh(x)"},
      {{{"cosh", "COSH"}}, "y:=cosh(x)", "y:=COSH(x)"},
      {{{"cosh", "COSH"}}, "y:=cos\\^x+cosh(x)", "y:=cos\\^x+cosh(x)"},
      {{{"cosh", "COSH"}}, "cosh\\", "cosh\\"},
      {{{"cosh", "COSH"}}, "cos", "cos"},
      {{{"cos", "COS"}, {"cosh", "COSH"}}, "y:=cos(x)+cosh(x)", "y:=COS(x)+COSH(x)"},
      {{{"tan", "TAN"}, {"tanh", "TANH"}}, "x:=tanh(1)+tan(1)", "x:=TANH(1)+tan(1)"},
      {{{"sinh", "SINH"}}, "y:=sin(a)+sinh(b)", "y:=sin(a)+sinh(b)"},
      {{{"sin", "SIN"}}, "sinh\\(1)", "sinh\\(1)"},
      {{{"Text", "Texto"}}, "PxlText s,1,1:Text t", "PxlText s,1,1:Text t"},
      {{{"Text", "Texto"}, {"Disp", "DISP"}}, "PxlText s,1,1:Disp x", "PxlText s,1,1:DISP x"},
      {{{"Text", "Texto"}, {"Disp", "DISP"}}, "Text a:Disp x:Text b", "Texto a:Disp x:Text b"},
      {{{"Disp", "DISP"}, {"Text", "Texto"}}, "Disp x:Text a:Text b", "DISP x:Texto a:Text b"},
      {{{"Text", "Texto"}, {"Disp", "DISP"}}, "Disp x", "DISP x"},
      // A guard word is not a command word: rules only stop their own entry.
      {{{"Disp", "DISP"}, {"x", "X"}}, "DispG x", "DispG X"},
      {{{"Text", "TXT"}}, "Text a:Text b", "TXT a:TXT b"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

// Replacements that interact with their neighbours and with other entries.
TEST(TranslateLine, OccurrencesFormedByReplacementsAndLaterEntries) {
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
      // A replacement that forms "PxlText" stops the "Text" entry.
      {{{"Text", "PxlTex"}}, "Textt", "PxlText"},
      {{{"Text", "P"}}, "TextxlText", "PxlText"},
      {{{"Text", "t"}}, "PxlTexText", "PxlText"},
      // A replacement that removes the first "cos" lets the next one decide.
      {{{"cosh", "K"}}, "cosh(1):cos(2):cosh(3)", "K(1):cos(2):cosh(3)"},
      // A replacement that forms a "cos(" before the next "cosh" stops the entry.
      {{{"cosh", "cos("}}, "cosh cosh", "cos( cosh"},
      // Every byte counts: carriage returns, NUL and bytes above 127.
      {{{std::string("\0x", 2), "\xFF"}}, std::string("a\0x\0xb", 6), "a\xFF\xFF" "b"},
      {{{"\xE9t\xE9", "summer"}}, "\xE9t\xE9\r", "summer\r"},
      {{{"Disp", "DISP"}}, "disp DISP Dis p", "disp DISP Dis p"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

TEST(TranslateLine, EntryWhoseForeignWordHoldsItsEnglishWordReplacesEachOccurrenceOnce) {
  const std::vector<TranslationCase> cases = {
      {{{"Disp", "DispX"}}, "Disp a:Disp b", "DispX a:DispX b"},
      {{{"a", "aa"}}, "aaa", "aaaaaa"},
      {{{"ab", "aab"}}, "abab", "aabaab"},
      {{{"b", "ab"}}, "bb", "abab"},
      // Its own guard row inspects the occurrence about to be replaced.
      {{{"Disp", "DispX"}}, "Disp a:DispG", "DispX a:DispG"},
      {{{"Disp", "DispX"}, {"X", "Y"}}, "Disp", "DispY"},
      // "Texto" still ends the call at the first replacement.
      {{{"Text", "Texto"}, {"a", "b"}}, "Text Text a", "Texto Text a"},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

TEST(TranslateLine, EmptyEnglishWordReplacesNothing) {
  const std::vector<TranslationCase> cases = {
      {{{"", "X"}}, "Disp x", "Disp x"},
      {{{"", "X"}}, "", ""},
      {{{"", "X"}, {"Disp", "DISP"}}, "Disp x", "DISP x"},
      {{{"Disp", ""}, {"", "X"}}, "Disp", ""},
  };
  for (const TranslationCase& c : cases) expectTranslation(c);
}

TEST(TranslateLine, EveryCallEndsEvenWhenReplacementsKeepFormingOccurrences) {
  // "ab" -> "bbaa" forms a new "ab" with the letter before it after every
  // other replacement, without end; the entry goes on replacing for a while,
  // then only searches onward.
  const std::string result = translateLine("aab", tableOf({{"ab", "bbaa"}}));
  EXPECT_GT(result.size(), 3u);
  EXPECT_LT(result.size(), 100000u);
}

TEST(TranslateLine, LongLinesAndLongWordsGoThroughWhole) {
  std::string packed;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    packed += "Disp ";
    expected += "Afficher ";
  }
  expectTranslation({{{"Disp", "Afficher"}}, packed, expected});
  expectTranslation({{{"ab", "b"}}, std::string(50000, 'a') + "b", "b"});

  const std::string longEnglish(126, 'e');
  const std::string longForeign(126, 'f');
  expectTranslation({{{longEnglish, longForeign}}, "<" + longEnglish + longEnglish + ">",
                     "<" + longForeign + longForeign + ">"});
  expectTranslation({{{"x", longForeign}}, std::string(1000, 'x'), [&] {
                       std::string s;
                       for (int i = 0; i < 1000; ++i) s += longForeign;
                       return s;
                     }()});
}

TEST(LineTranslator, KeepsNothingFromOneLineToTheNext) {
  LineTranslator translator(tableOf({{"Disp", "DISP"}, {"Text", "TXT"}, {"cosh", "COSH"}}));
  const std::pair<std::string, std::string> lines[] = {
      {std::string(5000, 'D') + "Disp PxlText cos(", std::string(5000, 'D') + "DISP PxlText cos("},
      {"Text cosh(x)", "TXT COSH(x)"},
      {"", ""},
      {"Disp", "DISP"},
      {"DispG Text", "DispG TXT"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& [given, expected] : lines) {
      std::string line = given;
      translator.translate(line);
      EXPECT_EQ(line, expected);
    }
  }
}

TEST(GuardSuppresses, EachRowInspectsTheFirstOccurrenceOfItsGuardWord) {
  struct GuardCase {
    std::string line;
    std::string english;
    bool suppressed;
  };
  const std::vector<GuardCase> cases = {
      {"cos\\^", "cos", true},     {"cosh(", "cos", true},      {"cosh\\", "cos", true},
      {"cosh", "cos", false},      {"cos(x)", "cos", false},    {"cos(x)+cosh(x)", "cos", false},
      {"cos(", "cosh", true},      {"cos(x)+cosh(x)", "cosh", true}, {"cos\\^", "cosh", true},
      {"cosh\\", "cosh", true},    {"cosh(", "cosh", false},    {"cos", "cosh", false},
      {"cos", "COSH", false},      {"CyclePic", "Cycle", true}, {"CycleP", "Cycle", true},
      {"Cycle", "Cycle", false},   {"Cycle P", "Cycle", false}, {"DispG", "Disp", true},
      {"DispH", "Disp", true},     {"DispT", "Disp", true},     {"Disp G", "Disp", false},
      {"DispG", "DispG", false},   {"LineH", "Line", true},     {"LineT", "Line", true},
      {"LineV", "Line", true},     {"Line(", "Line", false},    {"randM", "rand", true},
      {"randN", "rand", true},     {"randP", "rand", true},     {"rand(", "rand", false},
      {"SendCa", "Send", true},    {"SendCh", "Send", true},    {"SendC", "Send", false},
      {"Sendch", "Send", false},   {"sinh(", "sin", true},      {"sin(", "sinh", true},
      {"tanh\\", "tan", true},     {"tan\\^", "tanh", true},    {"tan(", "tanh", true},
      {"tanh(", "tanh", false},    {"PxlText", "Text", true},   {"Text:PxlText", "Text", true},
      {"PxlTex", "Text", false},   {"PxlText", "PxlText", false}, {"", "cos", false},
      {"DispG", "", false},        {"a cos(x) cosh(x)", "cosh", true},
  };
  for (const GuardCase& c : cases) {
    EXPECT_EQ(guardSuppresses(c.line, c.english), c.suppressed) << c.line << " / " << c.english;
    EXPECT_EQ(testing::referenceGuardSuppresses(c.line, c.english), c.suppressed) << c.line << " / " << c.english;
  }
}

// The lines of an expected text give the same translations in any order,
// taken twice, and mixed with lines from elsewhere.
TEST(LineTranslator, LinesOfAnExpectedTextInAnyOrder) {
  const CommandTable table = tableOf({{"Disp", "AFFICHE"}, {"DispG", "AFFG"}, {"Stop", "ARRET"}, {"cos", "COS"},
                                      {"cosh", "COSH"}, {"Text", "Texto"}, {"If", "SI"}, {"EndIf", "FINSI"}});
  const std::vector<std::string> lines = {":Disp x",     ":If x>1:Stop",  "",           ":DispG",      "Disp",
                                          ":cosh(cos(x))", ":Text t:Disp", ":EndIf",     "x",           ":If:If",
                                          "StopStop",    ":PxlText t",    std::string(70, 'D') + "Disp"};
  std::string text;
  std::vector<std::size_t> starts;
  for (const std::string& line : lines) {
    starts.push_back(text.size());
    text += line + "\r\n";
  }
  const auto lineAt = [&](std::size_t k) { return std::string_view(text).substr(starts[k], lines[k].size()); };
  LineTranslator translator(table);
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < lines.size(); ++k) order.push_back(k);
  for (std::size_t k = lines.size(); k-- > 0;) order.push_back(k);
  for (std::size_t k = 0; k < 3 * lines.size(); ++k) order.push_back((k * 7) % lines.size());
  translator.expectLinesIn(text);
  for (const std::size_t k : order) {
    ASSERT_EQ(std::string(translator.translate(lineAt(k))), translateLine(lines[k], table)) << "line " << k;
    const std::string& elsewhere = lines[(k + 1) % lines.size()];
    ASSERT_EQ(std::string(translator.translate(std::string_view(elsewhere))), translateLine(elsewhere, table));
  }
}

// Lines put one after another into a room give each line's translation and
// the end after it; a call takes at least one line or says that the next
// is left to translate(view), and never more than the room holds.
TEST(LineTranslator, LinesPutIntoARoomGiveEachLineAndItsEnd) {
  const CommandTable table = tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}, {"If", "SI"}});
  const std::vector<std::string> lines = {":Disp x", "", ":If x>1:Stop", "x", ":Disp Disp", ":Stop", "Stop"};
  std::string text;
  std::vector<std::string_view> views;
  for (const std::string& line : lines) text += line + "\r\n";
  for (std::size_t at = 0, k = 0; k < lines.size(); at += lines[k++].size() + 2) {
    views.push_back(std::string_view(text).substr(at, lines[k].size()));
  }
  LineTranslator translator(table);
  const std::string expected = ":AFFICHE x\n\n:SI x>1:ARRET\nx\n:AFFICHE AFFICHE\n:ARRET\nARRET\n";
  for (const std::size_t roomSize : {LineTranslator::roomForALine("\n"), LineTranslator::roomForALine("\n") + 5,
                                     3 * LineTranslator::roomForALine("\n"), std::size_t{1} << 16}) {
    EXPECT_EQ(testing::translatedThroughRooms(translator, text, views, "\n", roomSize), expected) << roomSize;
  }
  // A room with less than a line may need after the first line takes one.
  std::vector<char> small(LineTranslator::roomForALine("\r\n") + 5);
  translator.expectLinesIn(text);
  const LineTranslator::LinesInPlace made = translator.translateLinesInto(std::span(views).subspan(5), "\r\n", small);
  EXPECT_TRUE(made.lines == 1 || (made.lines == 0 && made.lineLeft));
  if (made.lines == 1) {
    EXPECT_EQ(std::string(small.data(), made.size), ":ARRET\r\n");
  }
  translator.expectLinesIn({});

  // A word that runs from one line on into the next belongs to neither.
  const std::string joined = std::string(16, '.') + ":Disp xStoxSt" + "op:Stop" + std::string(16, '.');
  const std::string_view parts[] = {std::string_view(joined).substr(16, 13), std::string_view(joined).substr(29, 7)};
  EXPECT_EQ(testing::translatedThroughRooms(translator, joined, parts, "|", 4096), ":AFFICHE xStoxSt|op:ARRET|");
}

// A text holding more words than are looked up at once is left to its
// lines, which translate all the same.
TEST(LineTranslator, ExpectedTextWithVeryManyWords) {
  const CommandTable table = tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}});
  const std::string line = ":Disp x:Stop";
  std::string text;
  for (int k = 0; k < 10000; ++k) text += line + "\r\n";
  LineTranslator translator(table);
  translator.expectLinesIn(text);
  for (std::size_t at = 0; at < text.size(); at += line.size() + 2) {
    ASSERT_EQ(translator.translate(std::string_view(text).substr(at, line.size())), ":AFFICHE x:ARRET") << at;
  }
  translator.expectLinesIn({});
}

// A table whose every word has a key pair of its own, more of them than
// fit beside the keys' bytes: lines with the words of the last entries.
TEST(LineTranslator, TableWithAKeyPairForEveryEntry) {
  CommandTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {std::string{static_cast<char>(0xA0 + i / 20), static_cast<char>(0xA0 + i % 20)},
                "<" + std::to_string(i) + ">"};
  }
  LineTranslator translator(table);
  for (const std::size_t first : {0UL, 250UL, 260UL, 271UL}) {
    std::string line = ":";
    for (std::size_t i = first; i < table.size() && i < first + 3; ++i) line += table[i].english + " ";
    const std::optional<std::string> expected = testing::referenceTranslateLine(line, table);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(translateLine(line, table), *expected) << first;
    const std::string text = "x" + std::string(20, ' ') + line + std::string(20, ' ');
    translator.expectLinesIn(text);
    EXPECT_EQ(translator.translate(std::string_view(text).substr(21, line.size())), *expected) << first;
    translator.expectLinesIn({});
  }
}

// Random tables on random lines made of the same pieces: the prepared
// translator, reused line after line, must agree with the naive reference.
TEST(TranslateLine, AgreesWithTheNaiveReferenceOnRandomTablesAndLines) {
  const std::vector<std::vector<std::string>>& families = wordFamilies();
  const std::string extraBytes = std::string(" :x\0\xFF", 5);
  std::mt19937 random(20240611);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

  int compared = 0;
  int changed = 0;
  int runaway = 0;
  for (int t = 0; t < 600; ++t) {
    const std::vector<std::string>& words = families[t % families.size()];
    const CommandTable table = randomTable(words, pick);
    LineTranslator translator(table);
    std::vector<char> room(LineTranslator::roomForALine("|"));
    for (int l = 0; l < 40; ++l) {
      std::string line;
      const std::size_t pieces = pick(14);
      for (std::size_t i = 0; i < pieces; ++i) {
        if (pick(8) == 0) {
          line += extraBytes[pick(extraBytes.size())];
        } else {
          line += words[pick(words.size())];
        }
      }
      const std::optional<std::string> expected = testing::referenceTranslateLine(line, table);
      std::string translated = line;
      translator.translate(translated);
      if (!expected) {
        ++runaway;
        continue;
      }
      ++compared;
      if (*expected != line) ++changed;
      ASSERT_EQ(translated, *expected) << "table " << t << ", line \"" << line << "\"";
      const std::string_view viewed = translator.translate(std::string_view(line));
      ASSERT_EQ(std::string(viewed), *expected) << "table " << t << ", line \"" << line << "\" as a view";
      // The same line amid other text that the translator may read around
      // it: words of the table right before and after the line.
      std::string before;
      std::string after;
      for (std::size_t i = pick(4); i > 0; --i) before += words[pick(words.size())];
      for (std::size_t i = pick(6); i > 0; --i) after += words[pick(words.size())];
      const std::string text = before + line + after;
      translator.expectLinesIn(text);
      const std::string_view inText = translator.translate(std::string_view(text).substr(before.size(), line.size()));
      ASSERT_EQ(std::string(inText), *expected)
          << "table " << t << ", line \"" << line << "\" between \"" << before << "\" and \"" << after << "\"";
      translator.expectLinesIn({});  // before the text goes
      // And put into a room, as the lines of a read are, when the
      // translator builds it there; the text has room around it to be
      // read past its ends.
      const std::string padding(16, '\x7F');
      const std::string padded = padding + text + padding;
      translator.expectLinesIn(padded);
      const std::string_view lineInText[] = {std::string_view(padded).substr(16 + before.size(), line.size())};
      const LineTranslator::LinesInPlace made = translator.translateLinesInto(lineInText, "|", room);
      if (!made.lineLeft) {
        ASSERT_EQ(std::string(room.data(), made.size), *expected + "|")
            << "table " << t << ", line \"" << line << "\" between \"" << before << "\" and \"" << after
            << "\" put into a room";
      }
      translator.expectLinesIn({});
    }
  }
  EXPECT_GT(compared, 23000);
  EXPECT_GT(changed, 10000);
  EXPECT_LT(runaway, 200);
}

// Many lines of a text put into rooms of random sizes, as the pass puts
// the lines of a read: from the first line or a later one, with the text
// looked through from its start or from a later line, and with lines
// before or after them translated on their own in between. English words
// of two bytes or more, so that the lines can take their words from the
// text's matches.
TEST(TranslateLine, AgreesWithTheNaiveReferenceOnManyLinesPutIntoRooms) {
  const std::string extraBytes = std::string(" :x\0\xFF\r\n", 7);
  std::mt19937 random(20261222);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  int inRoom = 0;
  for (int t = 0; t < 1000; ++t) {
    const std::vector<std::string>& words = wordFamilies()[t % wordFamilies().size()];
    const CommandTable table = randomTable(words, pick, 2);
    LineTranslator translator(table);
    // Lines whose literal reading never finishes are left out.
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    std::string text;
    std::vector<std::size_t> starts;
    for (std::size_t n = 1 + pick(40); n > 0; --n) {
      std::string line;
      for (std::size_t i = pick(5) == 0 ? pick(40) : pick(10); i > 0; --i) {
        line += pick(8) == 0 ? std::string(1, extraBytes[pick(extraBytes.size())]) : words[pick(words.size())];
      }
      const std::optional<std::string> translation = testing::referenceTranslateLine(line, table);
      if (!translation) continue;
      expected.push_back(*translation);
      starts.push_back(text.size());
      text += line + "\r\n";
      lines.push_back(std::move(line));
    }
    std::vector<std::string_view> views;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      views.push_back(std::string_view(text).substr(starts[k], lines[k].size()));
    }
    for (int round = 0; round < 3 && !lines.empty(); ++round) {
      translator.expectLinesIn(round == 2 ? std::string_view(text).substr(starts[lines.size() / 2]) : text);
      std::vector<char> room(LineTranslator::roomForALine("\r\n") * (1 + pick(4)) + pick(100));
      std::size_t next = round == 1 ? pick(lines.size()) : 0;
      while (next < lines.size()) {
        if (pick(6) == 0) {
          const std::size_t k = pick(lines.size());
          ASSERT_EQ(std::string(translator.translate(views[k])), expected[k]) << "table " << t << ", line " << k;
        }
        const LineTranslator::LinesInPlace made =
            translator.translateLinesInto(std::span(views).subspan(next), "\r\n", room);
        ASSERT_TRUE(made.lines > 0 || made.lineLeft);
        std::string_view out(room.data(), made.size);
        for (std::size_t k = 0; k < made.lines; ++k, ++next) {
          ASSERT_EQ(out.substr(0, expected[next].size() + 2), expected[next] + "\r\n")
              << "table " << t << ", line " << next << " \"" << lines[next] << "\"";
          out.remove_prefix(expected[next].size() + 2);
          ++inRoom;
        }
        ASSERT_TRUE(out.empty());
        if (made.lineLeft) {
          ASSERT_EQ(std::string(translator.translate(views[next])), expected[next])
              << "table " << t << ", line " << next;
          ++next;
        }
      }
    }
    translator.expectLinesIn({});
  }
  EXPECT_GT(inRoom, 25000);
}

// The same comparison on lines long enough to be worked on in the gap
// buffer, and on short lines that long foreign words make long while they
// are translated, so that the translator changes its way of working in the
// middle of a line.
TEST(TranslateLine, AgreesWithTheNaiveReferenceOnLongAndGrowingLines) {
  const std::string longB(40, 'b');
  const std::string longX = "x" + std::string(70, 'y') + "Disp";
  const std::vector<std::string> words = {"Disp", "DispG", "Line", "LineTan", "Text", "PxlText", "Texto", "cos",
                                          "cosh", "(", "\\^", "a", "b", "ab", "ba", "aab", " ", ":", longB, longX};
  std::mt19937 random(20240612);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

  int longGiven = 0;
  int grown = 0;
  for (int t = 0; t < 400; ++t) {
    CommandTable table;
    const std::size_t count = 1 + pick(8);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& english = words[pick(words.size() - 2)];  // the long words only as foreign words
      const std::string& foreign = words[pick(words.size())];
      if (foreign != "Texto" && foreign.find(english) != std::string::npos) continue;
      table[pick(table.size())] = {english, foreign};
    }
    LineTranslator translator(table);
    for (int l = 0; l < 8; ++l) {
      std::string line;
      const std::size_t pieces = 20 + pick(l % 2 == 0 ? 60 : 300);
      for (std::size_t i = 0; i < pieces; ++i) line += words[pick(words.size() - 2)];
      const std::optional<std::string> expected = testing::referenceTranslateLine(line, table);
      if (!expected) continue;
      std::string translated = line;
      translator.translate(translated);
      ASSERT_EQ(translated, *expected) << "table " << t << ", line \"" << line << "\"";
      ASSERT_EQ(std::string(translator.translate(std::string_view(line))), *expected)
          << "table " << t << ", line \"" << line << "\" as a view";
      if (line.size() > 256) ++longGiven;
      if (line.size() <= 256 && expected->size() > 1024) ++grown;
    }
  }
  EXPECT_GT(longGiven, 1000);
  EXPECT_GT(grown, 20);
}

}  // namespace
}  // namespace wordswap
