// The whole-words translator on generated lines: against the reference over random tables, and over the sample
// tables with strings and comments kept, every command standing alone replaced, and the reversed table giving back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/table_order.h"
#include "conversion/whole_word_hazards.h"
#include "conversion/whole_word_translator.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/reference_whole_words.h"
#include "support/translator_tables.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

using testing::sourceDir;

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string inLowerCase(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = lowered(c);
  return lower;
}

// Random tables and lines from pieces that meet each other often: words in
// other cases, words with other bytes, operators and their halves, quotes,
// comment signs, Latin-1 letters and the two signs that are not.
TEST(WholeWordLines, TheTranslatorReadsAsTheReference) {
  const std::vector<std::string> words = {
      "Disp", "DISP", "disp", "DispG", "cos", "cosh", "a", "b", "ab", "A", "x", "2x", "(", "(-)", "Disp x", "cos(",
      "->", "<=", "\\->\\", "a\\b", "\"", "\xA9", "_a", "\xC9t", "\xE9t", "\xD7", "", "a b", "+", "b+"};
  const std::vector<std::string> pieces = {
      "Disp", "DISP", "disp", "DispG", "cos", "h", "(", ")", "a", "b", "A", "x", "2", "_", " ", ":", "+", "-", ">",
      "<=", "\\", "\\->\\", "\\<=\\", "\\>=\\", "\\/=\\", "\"", "\xA9", "\xC9", "\xE9t", "\xD7", "\xF7", "G"};
  constexpr std::uint32_t kSeed = 20260101;
  std::mt19937 random(kSeed);
  const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  for (int round = 0; round < 2000; ++round) {
    testing::Entries entries;
    for (std::size_t n = 1 + pick(8); n > 0; --n) entries.emplace_back(words[pick(words.size())], words[pick(words.size())]);
    const CommandTable table = testing::tableOf(entries);
    WholeWordTranslator translator(table);
    std::vector<std::string> lines;
    std::string buffer;
    for (int n = 0; n < 12; ++n) {
      std::string line;
      for (std::size_t k = pick(14); k > 0; --k) line += pieces[pick(pieces.size())];
      lines.push_back(line);
    }
    std::string expectedBlock;
    std::vector<std::string_view> views;
    for (const std::string& line : lines) buffer += line + "\n";
    for (std::size_t at = 0, n = 0; n < lines.size(); at += lines[n].size() + 1, ++n) {
      views.emplace_back(std::string_view(buffer).substr(at, lines[n].size()));
    }
    for (const std::string& line : lines) {
      const std::string expected = testing::referenceWholeWords(line, table);
      ASSERT_EQ(translator.translate(line), expected) << "seed " << kSeed << ", round " << round << ", line " << line;
      expectedBlock += expected + "\r\n";
    }
    const WholeWordTranslator::Block block = translator.translateLines(views, "\r\n");
    EXPECT_EQ(block.lines, lines.size());
    EXPECT_EQ(block.text, expectedBlock) << "seed " << kSeed << ", round " << round;
  }
}

// Program lines of commands, the user's names, numbers, strings and
// comments, each piece known, so that the line the table should give is
// known too: every command standing alone replaced, nothing else changed.
class ProgramPieces {
 public:
  ProgramPieces(const CommandTable& table, std::uint32_t seed) : table_(table), random_(seed) {
    for (const CommandPair& pair : table) {
      taken_.push_back(inLowerCase(pair.english));
      taken_.push_back(inLowerCase(pair.foreign));
    }
  }

  struct Line {
    std::string text;       // as the program holds it
    std::string converted;  // what the table makes of it
    std::string back;       // what the reversed table makes of that: the commands in the table's case
  };

  Line line() {
    Line line;
    for (std::size_t n = 1 + pick(10); n > 0; --n) {
      if (!line.text.empty()) add(line, separator());
      piece(line);
    }
    switch (pick(6)) {
      case 0: add(line, "\"" + text() + (pick(2) == 0 ? "\"" : "")); break;  // a string the line's end may close
      case 1: add(line, "\xA9" + text() + "\"" + text()); break;
      default: break;
    }
    return line;
  }

 private:
  std::size_t pick(std::size_t count) { return static_cast<std::size_t>(random_() % count); }
  static void add(Line& line, const std::string& same) {
    line.text += same;
    line.converted += same;
    line.back += same;
  }
  const CommandPair& command() { return table_[pick(table_.size())]; }

  std::string separator() {
    static const char* const kSeparators[] = {":", " ", "(", ")", ",", "+", "-", "*", "=", "{", "}",
                                              "\\->\\", "\\<=\\", "\\>=\\", "\\/=\\", ") ", ":  "};
    return kSeparators[pick(std::size(kSeparators))];
  }

  // Text of a string or a comment: command words, quotes inside a comment,
  // backslashes, the comment sign inside a string.
  std::string text() {
    std::string text;
    for (std::size_t n = pick(5); n > 0; --n) {
      switch (pick(4)) {
        case 0: text += command().english; break;
        case 1: text += " "; break;
        case 2: text += "\\x\xA9"; break;
        default: text += "ab"; break;
      }
    }
    return text;
  }

  // A name of the user's: taken by no word of the table in any case.
  std::string name() {
    static const char kBytes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789\xC9\xE9";
    for (;;) {
      std::string name(1, kBytes[pick(52)]);
      for (std::size_t n = pick(8); n > 0; --n) name += kBytes[pick(sizeof kBytes - 1)];
      if (std::find(taken_.begin(), taken_.end(), inLowerCase(name)) == taken_.end()) return name;
    }
  }

  void piece(Line& line) {
    switch (pick(8)) {
      case 0: add(line, name()); break;
      case 1: add(line, std::to_string(pick(1000))); break;
      case 2: {
        // A name that holds a command but is not one: glued to a name byte
        // or to a backslash that is no operator's.
        const std::string& word = command().english;
        static const char* const kGlue[][2] = {{"rc", ""}, {"", "G2"}, {"x2", ""}, {"\\theta\\", ""}, {"", "\\^-1\\"}};
        const auto& glue = kGlue[pick(std::size(kGlue))];
        const std::string glued = glue[0] + word + glue[1];
        if (std::find(taken_.begin(), taken_.end(), inLowerCase(glued)) == taken_.end()) add(line, glued);
        break;
      }
      default: {
        // A command, after a number now and then, in the table's case or
        // now and then in another.
        if (pick(5) == 0) add(line, std::to_string(pick(10)));
        const CommandPair& pair = command();
        std::string written = pair.english;
        if (pick(5) == 0) {
          for (char& c : written) c = pick(2) == 0 ? lowered(c) : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        line.text += written;
        line.converted += pair.foreign;
        line.back += pair.english;
        break;
      }
    }
  }

  const CommandTable& table_;
  std::vector<std::string> taken_;  // every word of the table, in lower case
  std::mt19937 random_;
};

TEST(WholeWordLines, SampleTablesKeepStringsAndCommentsAndGiveTheProgramBack) {
  constexpr std::uint32_t kSeed = 20260226;
  std::uint32_t seed = kSeed;
  for (const std::string code : {"PORT", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"}) {
    SCOPED_TRACE(code);
    const ParsedText parsed = testing::parsedSampleTable(code);
    ASSERT_TRUE(parsed.errors.empty());
    EXPECT_TRUE(findWholeWordHazards(parsed.table).empty());
    WholeWordTranslator forward(parsed.table);
    WholeWordTranslator back(swappedWords(parsed.table));
    ProgramPieces pieces(parsed.table, seed);
    for (int n = 0; n < 2000; ++n) {
      const ProgramPieces::Line line = pieces.line();
      const std::string converted(forward.translate(line.text));
      ASSERT_EQ(converted, line.converted) << "seed " << seed << ", line " << n << ": " << line.text;
      ASSERT_EQ(testing::stringsAndComments(converted), testing::stringsAndComments(line.text)) << line.text;
      ASSERT_EQ(back.translate(converted), line.back) << "seed " << seed << ", line " << n << ": " << line.text;
    }
    ++seed;
  }
}

}  // namespace
}  // namespace wordswap
