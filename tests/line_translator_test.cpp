// The line translator, fast and plain: lines as views and in blocks, kept apart from one another, and randomized
// comparisons of both with the rule and with a naive reference translator.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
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
using testing::randomTable;
using testing::tableOf;
using testing::translatedAsBlocks;
using testing::wordFamilies;

constexpr TranslatorMode kModes[] = {TranslatorMode::Fast, TranslatorMode::Plain};

const char* nameOf(TranslatorMode mode) { return mode == TranslatorMode::Fast ? "fast" : "plain"; }

// Lines one after another in one buffer, each ended with CR LF, and views
// of them there.
struct Buffer {
  std::string text;
  std::vector<std::string_view> lines;

  explicit Buffer(const std::vector<std::string>& given) {
    std::vector<std::size_t> starts;
    for (const std::string& line : given) {
      starts.push_back(text.size());
      text += line + "\r\n";
    }
    for (std::size_t k = 0; k < given.size(); ++k) lines.push_back(std::string_view(text).substr(starts[k], given[k].size()));
  }
};

// The view form gives a line that no entry changes as that line itself, so
// that the view outlives the next call; any other line's translation lasts
// until the next call, and leaves the given line alone.
TEST(LineTranslator, ViewOfAnUnchangedLineOutlivesTheNextCall) {
  LineTranslator translator(tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}}));
  const std::string plain = ":For x,1,5";
  const std::string guarded = ":DispG";
  const std::string line = ":If x=1:Stop:Disp x";
  const std::string_view plainView = translator.translate(plain);
  const std::string_view guardedView = translator.translate(guarded);
  const std::string_view translated = translator.translate(line);
  EXPECT_EQ(translated, ":If x=1:ARRET:AFFICHE x");
  EXPECT_EQ(line, ":If x=1:Stop:Disp x");
  EXPECT_EQ(translator.translate(":Stop:Stop:Stop:Stop:Stop"), ":ARRET:ARRET:ARRET:ARRET:ARRET");
  EXPECT_EQ(plainView, plain);
  EXPECT_EQ(guardedView, guarded);
}

TEST(LineTranslator, TheEnvironmentAsksForThePlainRuleByAnyValueButNoneEmptyOrZero) {
  EXPECT_EQ(translatorModeFrom(nullptr), TranslatorMode::Fast);
  EXPECT_EQ(translatorModeFrom(""), TranslatorMode::Fast);
  EXPECT_EQ(translatorModeFrom("0"), TranslatorMode::Fast);
  EXPECT_EQ(translatorModeFrom("1"), TranslatorMode::Plain);
  EXPECT_EQ(translatorModeFrom("yes"), TranslatorMode::Plain);
  EXPECT_EQ(translatorModeFrom("00"), TranslatorMode::Plain);
}

TEST(LineTranslator, KeepsNothingFromOneLineToTheNext) {
  const CommandTable table = tableOf({{"Disp", "DISP"}, {"Text", "TXT"}, {"cosh", "COSH"}});
  const std::vector<std::pair<std::string, std::string>> lines = {
      {std::string(5000, 'D') + "Disp PxlText cos(", std::string(5000, 'D') + "DISP PxlText cos("},
      {"Text cosh(x)", "TXT COSH(x)"},
      {"", ""},
      {"Disp", "DISP"},
      {"DispG Text", "DispG TXT"},
  };
  for (const TranslatorMode mode : kModes) {
    LineTranslator translator(table, mode);
    for (int round = 0; round < 2; ++round) {
      for (const auto& [given, expected] : lines) EXPECT_EQ(translator.translate(given), expected) << nameOf(mode);
    }
  }
}

// A block holds each line's translation and the end after it, whatever the
// line end is; a word that runs from one line into the next, or over the
// bytes between them, belongs to neither; lines from the middle of the
// buffer, and lines with others left out between them, translate all the
// same.
TEST(LineTranslator, ABlockHoldsEachLineAndItsEnd) {
  const CommandTable table = tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}, {"If", "SI"}, {"EndIf", "FINSI"}});
  const Buffer buffer({":Disp x", "", ":If x>1:Stop", "x", ":Disp Disp", ":EndIf", "Stop"});
  const std::string expected = ":AFFICHE x\n\n:SI x>1:ARRET\nx\n:AFFICHE AFFICHE\n:EndSI\nARRET\n";
  for (const TranslatorMode mode : kModes) {
    SCOPED_TRACE(nameOf(mode));
    LineTranslator translator(table, mode);
    EXPECT_EQ(translatedAsBlocks(translator, buffer.lines, "\n"), expected);
    EXPECT_EQ(translatedAsBlocks(translator, std::span(buffer.lines).subspan(4), ""), ":AFFICHE AFFICHE:EndSIARRET");
    const std::string_view someOfThem[] = {buffer.lines[0], buffer.lines[2], buffer.lines[5], buffer.lines[6]};
    EXPECT_EQ(translatedAsBlocks(translator, someOfThem, "|"), ":AFFICHE x|:SI x>1:ARRET|:EndSI|ARRET|");
    const std::string joined = std::string(16, '.') + ":Disp xStoxSt" + "op:Stop" + "Di+sp" + std::string(16, '.');
    const std::string_view view(joined);
    const std::string_view parts[] = {view.substr(16, 13), view.substr(29, 7), view.substr(36, 2), view.substr(39, 2)};
    EXPECT_EQ(translatedAsBlocks(translator, parts, "|"), ":AFFICHE xStoxSt|op:ARRET|Di|sp|");
    // The block lasts until the next call, and no line is left out of it.
    const LineTranslator::Block block = translator.translateLines(buffer.lines, "\r\n");
    EXPECT_EQ(block.lines, buffer.lines.size());
    EXPECT_EQ(translator.translateLines({}, "\r\n").lines, 0U);
  }
}

// Lines given out of order, or from two buffers, break what translateLines
// asks of its caller: a debug build stops there.
TEST(LineTranslatorDeathTest, LinesOutOfOrderStopADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "only a debug build checks the order of the lines";
#else
  LineTranslator translator(tableOf({{"Disp", "AFFICHE"}}));
  const Buffer buffer({":Disp x", ":Disp y"});
  const std::string_view backwards[] = {buffer.lines[1], buffer.lines[0]};
  EXPECT_DEATH(translator.translateLines(backwards, "\r\n"), "lieOneAfterAnother");
#endif
}

// A block ends with the first line that fills it; every block holds a line
// at least, however long its translation.
TEST(LineTranslator, ABlockEndsOnceItIsFull) {
  const std::string longForeign(126, 'f');
  const CommandTable table = tableOf({{"x", longForeign}});
  const std::vector<std::string> given(40, std::string(100, 'x'));
  const Buffer buffer(given);
  std::string expected;
  for (std::size_t k = 0; k < given.size(); ++k) {
    for (int i = 0; i < 100; ++i) expected += longForeign;
    expected += "\r\n";
  }
  for (const TranslatorMode mode : kModes) {
    LineTranslator translator(table, mode);
    const LineTranslator::Block first = translator.translateLines(buffer.lines, "\r\n");
    EXPECT_GT(first.lines, 0U) << nameOf(mode);
    EXPECT_LT(first.lines, given.size()) << nameOf(mode);
    EXPECT_EQ(translatedAsBlocks(translator, buffer.lines, "\r\n"), expected) << nameOf(mode);
  }
}

// A buffer holding more words than it is looked through for at once is
// left to its lines, which translate all the same; so is a buffer of lines
// longer than the builder takes.
TEST(LineTranslator, BuffersLeftToTheirLines) {
  const CommandTable table = tableOf({{"Disp", "AFFICHE"}, {"Stop", "ARRET"}});
  const Buffer many(std::vector<std::string>(10000, ":Disp x:Stop"));
  std::string expected;
  for (int k = 0; k < 10000; ++k) expected += ":AFFICHE x:ARRET\r\n";
  std::string longLine;
  std::string longExpected;
  for (int k = 0; k < 2000; ++k) {
    longLine += ":Disp x:Stop";
    longExpected += ":AFFICHE x:ARRET";
  }
  const Buffer longLines({longLine, ":Stop", longLine});
  LineTranslator translator(table);
  EXPECT_EQ(translatedAsBlocks(translator, many.lines, "\r\n"), expected);
  EXPECT_EQ(translatedAsBlocks(translator, longLines.lines, "\r\n"),
            longExpected + "\r\n:ARRET\r\n" + longExpected + "\r\n");
}

// A table whose every word has a pair of its own, more of them than the
// prefilter numbers in the bytes beside its flags: lines with the words of
// the last entries.
TEST(LineTranslator, TableWithAPairForEveryEntry) {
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
    for (const auto& [path, translated] : testing::translatedByEveryPath(table, line)) {
      EXPECT_EQ(translated, *expected) << path << ", from entry " << first;
    }
  }
}

// A line of random pieces of `words` and a few other bytes.
std::string randomLine(const std::vector<std::string>& words, const testing::Pick& pick, std::size_t pieces) {
  const std::string extraBytes = std::string(" :x\0\xFF", 5);
  std::string line;
  for (std::size_t i = 0; i < pieces; ++i) {
    if (pick(8) == 0) {
      line += extraBytes[pick(extraBytes.size())];
    } else {
      line += words[pick(words.size())];
    }
  }
  return line;
}

// Random tables on random lines made of the same pieces: both translators,
// reused line after line, must agree with the rule and with the naive
// reference, as views and amid other words in a block.
TEST(LineTranslator, AgreesWithTheNaiveReferenceOnRandomTablesAndLines) {
  const std::vector<std::vector<std::string>>& families = wordFamilies();
  std::mt19937 random(20240611);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

  int compared = 0;
  int changed = 0;
  int runaway = 0;
  for (int t = 0; t < 600; ++t) {
    const std::vector<std::string>& words = families[t % families.size()];
    const CommandTable table = randomTable(words, pick);
    LineTranslator fast(table, TranslatorMode::Fast);
    LineTranslator plain(table, TranslatorMode::Plain);
    const std::pair<LineTranslator*, TranslatorMode> translators[] = {{&fast, TranslatorMode::Fast},
                                                                      {&plain, TranslatorMode::Plain}};
    for (int l = 0; l < 40; ++l) {
      const std::string line = randomLine(words, pick, pick(14));
      const std::optional<std::string> expected = testing::referenceTranslateLine(line, table);
      if (!expected) {
        ++runaway;
        continue;
      }
      ++compared;
      if (*expected != line) ++changed;
      ASSERT_EQ(translateLine(line, table), *expected) << "the rule, table " << t << ", line \"" << line << "\"";
      for (const auto& [translator, mode] : translators) {
        SCOPED_TRACE(nameOf(mode));
        ASSERT_EQ(std::string(translator->translate(line)), *expected) << "table " << t << ", line \"" << line << "\"";
        // The same line in a block between two others right beside it,
        // made of words of the table: a word across the line's edges is
        // none of the line's.
        std::string before;
        std::string after;
        for (std::size_t i = pick(4); i > 0; --i) before += words[pick(words.size())];
        for (std::size_t i = pick(20); i > 0; --i) after += words[pick(words.size())];
        const std::string text = before + line + after;
        const std::string_view view(text);
        const std::string_view inText[] = {view.substr(0, before.size()), view.substr(before.size(), line.size()),
                                           view.substr(before.size() + line.size())};
        ASSERT_EQ(translatedAsBlocks(*translator, inText, "|"),
                  translateLine(before, table) + "|" + *expected + "|" + translateLine(after, table) + "|")
            << "table " << t << ", line \"" << line << "\" between \"" << before << "\" and \"" << after << "\"";
      }
    }
  }
  EXPECT_GT(compared, 23000);
  EXPECT_GT(changed, 10000);
  EXPECT_LT(runaway, 200);
}

// Many lines of a buffer in blocks, as the pass gives the lines of a read:
// from the first line or a later one, with lines before or after them
// translated on their own in between.
TEST(LineTranslator, AgreesWithTheNaiveReferenceOnManyLinesInBlocks) {
  std::mt19937 random(20261222);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  int inBlocks = 0;
  for (int t = 0; t < 1000; ++t) {
    const std::vector<std::string>& words = wordFamilies()[t % wordFamilies().size()];
    const CommandTable table = randomTable(words, pick, pick(2) == 0 ? 2 : 0);
    // Lines whose literal reading never finishes are left out.
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (std::size_t n = 1 + pick(40); n > 0; --n) {
      std::string line = randomLine(words, pick, pick(5) == 0 ? pick(40) : pick(10));
      const std::optional<std::string> translation = testing::referenceTranslateLine(line, table);
      if (!translation) continue;
      expected.push_back(*translation);
      lines.push_back(std::move(line));
    }
    if (lines.empty()) continue;
    const Buffer buffer(lines);
    const TranslatorMode mode = t % 2 == 0 ? TranslatorMode::Fast : TranslatorMode::Plain;
    LineTranslator translator(table, mode);
    for (int round = 0; round < 2; ++round) {
      std::size_t next = round == 1 ? pick(lines.size()) : 0;
      while (next < lines.size()) {
        if (pick(6) == 0) {
          const std::size_t k = pick(lines.size());
          ASSERT_EQ(std::string(translator.translate(buffer.lines[k])), expected[k]) << "table " << t << ", line " << k;
        }
        const std::size_t count = 1 + pick(lines.size() - next);
        const LineTranslator::Block block =
            translator.translateLines(std::span(buffer.lines).subspan(next, count), "\r\n");
        ASSERT_GT(block.lines, 0U);
        std::string_view out = block.text;
        for (std::size_t k = 0; k < block.lines; ++k, ++next) {
          ASSERT_EQ(out.substr(0, expected[next].size() + 2), expected[next] + "\r\n")
              << nameOf(mode) << ", table " << t << ", line " << next << " \"" << lines[next] << "\"";
          out.remove_prefix(expected[next].size() + 2);
          ++inBlocks;
        }
        ASSERT_TRUE(out.empty());
      }
    }
  }
  EXPECT_GT(inBlocks, 25000);
}

// The same comparison on lines longer than the builder takes, with the
// rule (the reference would take too long on them), and on short lines
// that long foreign words make much longer while they are translated.
TEST(LineTranslator, AgreesWithTheRuleOnLongAndGrowingLines) {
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
      // A foreign word that holds its English word and is longer still
      // would multiply the long lines' length.
      if (foreign.size() > english.size() + 1 && foreign.find(english) != std::string::npos) continue;
      table[pick(table.size())] = {english, foreign};
    }
    LineTranslator fast(table, TranslatorMode::Fast);
    for (int l = 0; l < 8; ++l) {
      std::string line;
      const std::size_t pieces = l == 0 ? 1300 + pick(2000) : 20 + pick(60);
      for (std::size_t i = 0; i < pieces; ++i) line += words[pick(words.size() - 2)];
      const bool isLong = line.size() > LineTranslator::kLongestLineBuiltAtOnce;
      const std::optional<std::string> expected =
          isLong ? translateLine(line, table) : testing::referenceTranslateLine(line, table);
      if (!expected) continue;
      ASSERT_EQ(std::string(fast.translate(line)), *expected) << "table " << t << ", line \"" << line << "\"";
      if (isLong) ++longGiven;
      if (!isLong && expected->size() > line.size() + 256) ++grown;  // past the room the gap buffer keeps
    }
  }
  EXPECT_GT(longGiven, 300);
  EXPECT_GT(grown, 20);
}

}  // namespace
}  // namespace wordswap
