// A sample table and its reverse give generated lines of real commands back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/translation_rule.h"
#include "support/process.h"
#include "support/table_tool.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

using testing::ProcessResult;
using testing::runTableTool;
using testing::ScratchDir;
using testing::sourceDir;

constexpr std::uint32_t kSeed = 20250301;
constexpr int kLinesPerLanguage = 1500;  // 7,500 lines in all

// TI-89 program lines built from real command and function names: names
// that begin with a capital are commands (":Disp "x"", ":EndIf"), the
// others functions ("cosh(x)+cos(y)\->\z"). A few lines hold a function
// name followed by a capital ("cosH(x)"), which is no command.
class ProgramLines {
 public:
  ProgramLines(std::vector<std::string> names, std::uint32_t seed) : names_(std::move(names)), random_(seed) {}

  std::string line() {
    std::string text = ":" + statement();
    while (pick(4) == 0) {
      text += ":" + statement();
    }
    return text;
  }

 private:
  // A number below `count`, the same on every platform.
  std::size_t pick(std::size_t count) { return random_() % count; }
  const std::string& name() { return names_[pick(names_.size())]; }
  static bool isCommand(std::string_view word) { return word[0] >= 'A' && word[0] <= 'Z'; }

  // The rest of a longer name that begins with `word`, in capitals ("H"
  // for cos, after cosh), or a capital letter when there is none.
  std::string kinInCapitals(const std::string& word) {
    for (const std::string& longer : names_) {
      if (longer.size() > word.size() && longer.starts_with(word)) {
        std::string rest = longer.substr(word.size());
        for (char& c : rest) {
          c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return rest;
      }
    }
    return std::string(1, static_cast<char>('A' + pick(26)));
  }

  std::string variable() {
    static const char* const kVariables[] = {"x", "y", "z", "a", "b", "n", "k", "t1", "lst", "m2"};
    return kVariables[pick(std::size(kVariables))];
  }

  std::string text() {
    static const char* const kWords[] = {"hello", "sum", "total", "value", "enter a number", "Done", "x=", ""};
    return "\"" + std::string(kWords[pick(std::size(kWords))]) + "\"";
  }

  std::string term(int depth) {
    switch (pick(depth > 2 ? 3 : 7)) {
      case 0: return variable();
      case 1: return std::to_string(pick(100));
      case 2: return std::to_string(pick(10)) + "." + std::to_string(pick(10));
      case 3: return "(" + expression(depth + 1) + ")";
      case 4: return "-" + term(depth + 1);
      case 5: return text();
      default: return call(depth);
    }
  }

  std::string call(int depth) {
    std::string word = name();
    while (isCommand(word)) {
      word = name();
    }
    if (pick(20) == 0) {
      word += kinInCapitals(word);  // cosH(x): no command
    }
    if (pick(12) == 0) {
      return word + "\\^-1\\(" + expression(depth + 1) + ")";  // an inverse, as cos\^-1\(x)
    }
    std::string args = expression(depth + 1);
    for (std::size_t more = pick(3); more > 0 && depth < 2; --more) {
      args += "," + expression(depth + 1);
    }
    return word + "(" + args + ")";
  }

  std::string expression(int depth) {
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "=", "<", ">", " and ", "&"};
    std::string text = term(depth);
    while (depth < 3 && pick(3) == 0) {
      text += kOperators[pick(std::size(kOperators))] + term(depth + 1);
    }
    return text;
  }

  std::string statement() {
    switch (pick(6)) {
      case 0: return "If " + expression(1) + " Then";
      case 1: return expression(0) + "\\->\\" + variable();
      case 2: return call(0);
      default: {
        std::string word = name();
        while (!isCommand(word)) {
          word = name();
        }
        if (pick(3) == 0) {
          return word;
        }
        std::string args = pick(2) == 0 ? text() : expression(1);
        for (std::size_t more = pick(3); more > 0; --more) {
          args += "," + expression(1);
        }
        return word + " " + args;
      }
    }
  }

  std::vector<std::string> names_;
  std::mt19937 random_;
};

std::vector<std::string> commandNames() {
  const std::string file = testing::readFileBytes(sourceDir() / "bench" / "command_names.txt");
  std::vector<std::string> names;
  for (std::size_t start = 0; start < file.size();) {
    const std::size_t end = file.find('\n', start);
    const std::string name = file.substr(start, end - start);
    if (!name.empty()) {
      names.push_back(name);
    }
    start = end == std::string::npos ? file.size() : end + 1;
  }
  return names;
}

// Whether every foreign word of `table` that the converted line holds lies
// inside a foreign word that the conversion put in whole. The conversion is
// done again with every foreign word between two marks that occur in no
// line; when that gives anything else than the marks around the words of
// the plain conversion, the line does not count either.
bool foreignWordsOnlyWherePutIn(const std::string& line, const CommandTable& table, const std::string& converted) {
  constexpr char kOpen = '\x01';
  constexpr char kClose = '\x02';
  CommandTable marked = table;
  for (CommandPair& pair : marked) {
    pair.foreign = kOpen + pair.foreign + kClose;
  }
  std::string plain;
  std::vector<int> putIn;  // for each byte of `plain`, the number of the word put in that holds it, or -1
  int words = 0;
  int inside = -1;
  for (const char c : translateLine(line, marked)) {
    if (c == kOpen || c == kClose) {
      inside = c == kOpen ? words++ : -1;
      continue;
    }
    plain += c;
    putIn.push_back(inside);
  }
  if (plain != converted) {
    return false;
  }
  for (const CommandPair& pair : table) {
    for (std::size_t at = converted.find(pair.foreign); at != std::string::npos;
         at = converted.find(pair.foreign, at + 1)) {
      const int first = putIn[at];
      if (first < 0 || putIn[at + pair.foreign.size() - 1] != first) {
        return false;
      }
    }
  }
  return true;
}

// English to the language and back with `wordswap-table reverse`: the
// property holds for every line whose converted form holds foreign words
// only where the conversion put them whole.
TEST(ReversedRoundTrip, ASampleTableAndItsReverseGiveBackTheProgram) {
  const std::vector<std::string> names = commandNames();
  ASSERT_EQ(names.size(), 273u);
  ScratchDir folder;
  std::uint32_t seed = kSeed;
  for (const std::string code : {"PORT", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"}) {
    SCOPED_TRACE(code);
    const std::string source = (sourceDir() / "examples" / "tables" / (code + ".txt")).string();
    const ProcessResult reversing = runTableTool(folder, {"reverse", source, "BACK.bin"});
    ASSERT_EQ(reversing.exitStatus, 0) << reversing.errors;
    EXPECT_EQ(reversing.errors, "");
    const ParsedText forward = parseTableText(testing::readFileBytes(source));
    ASSERT_TRUE(forward.errors.empty());
    const DecodedTable back = decodeTable(folder.read("BACK.bin"));
    ASSERT_TRUE(back.faults.empty());

    ProgramLines lines(names, seed++);
    int counted = 0;
    int leftOut = 0;
    for (int n = 0; n < kLinesPerLanguage; ++n) {
      const std::string line = lines.line();
      const std::string converted = translateLine(line, forward.table);
      if (!foreignWordsOnlyWherePutIn(line, forward.table, converted)) {
        ++leftOut;
        continue;
      }
      ++counted;
      ASSERT_EQ(translateLine(converted, back.table), line) << "converted: " << converted;
    }
    // Nearly every line counts; the lines with a name such as cosH do not.
    EXPECT_GT(counted, kLinesPerLanguage * 9 / 10);
    EXPECT_GT(leftOut, 0);
  }
}

}  // namespace
}  // namespace wordswap
