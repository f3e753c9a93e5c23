// Fuzz target: translateLine against the naive reference translator of the
// tests, and the fast and the plain translator against translateLine, for
// any table and line; with a table that makes the literal reading run away
// the call must still end (libFuzzer's timeout catches a hang).
//
// Input: a line and a table, as readLineAndTable reads them
// (fuzz/line_and_table.h).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/line_translator.h"
#include "conversion/translation_rule.h"
#include "fuzz/check.h"
#include "fuzz/line_and_table.h"
#include "support/reference_translator.h"
#include "tables/command_table.h"

namespace {

using wordswap::CommandTable;

// An entry with which the literal reading never ends: an empty English
// word beside a non-empty foreign word is found at the start of the line
// after every replacement.
bool neverEnds(const wordswap::CommandPair& pair) { return pair.english.empty() && !pair.foreign.empty(); }

// Whether the line, as long as the reference lets it grow, stays within
// `limit` bytes: an entry whose foreign word holds its English word
// replaces each occurrence once, any other at most the reference's 2,000
// times before it is taken to run away.
bool growsAtMost(const std::string& line, const CommandTable& table, std::size_t limit) {
  std::size_t size = line.size();
  for (const wordswap::CommandPair& pair : table) {
    if (pair.english.empty() || pair.english == pair.foreign || pair.foreign.size() <= pair.english.size()) continue;
    const bool once = pair.foreign.find(pair.english) != std::string::npos;
    const std::size_t replacements = once ? size / pair.english.size() : 2000;
    size += replacements * (pair.foreign.size() - pair.english.size());
    if (size > limit) return false;
  }
  return true;
}

// Lines beyond this length are left to the chained check.
constexpr std::size_t kLongestReferenceLine = std::size_t{1} << 16;
// Lines beyond this length are not translated further by the chained check.
constexpr std::size_t kLongestChainedLine = 4096;
// Tables with more entries that can change a line are not checked entry by
// entry.
constexpr std::size_t kLongestChain = 40;

constexpr std::string_view kGuardedWords[] = {"cos", "cosh", "Cycle", "Disp", "Line", "rand",
                                              "Send", "sin", "sinh", "tan", "tanh", "Text"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const wordswap::fuzzing::LineAndTable input = wordswap::fuzzing::readLineAndTable(data, size);
  const std::string& line = input.line;
  const wordswap::CommandTable& table = input.table;
  const bool endless = std::any_of(table.begin(), table.end(), neverEnds);

  for (std::string_view word : kGuardedWords) {
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
      FUZZ_CHECK(wordswap::testing::ruleProtects(line, at, word) ==
                 wordswap::testing::referenceProtects(line, at + 1, word));
    }
  }

  std::size_t changing = 0;  // entries that can change a line
  for (const wordswap::CommandPair& pair : table) {
    changing += !pair.english.empty() && pair.english != pair.foreign;
  }

  // Unless an entry never ends its literal reading, the reference
  // translator says what the line becomes (or that an entry runs away in
  // it); it is not asked where the line may grow too long for its literal
  // rebuilding (each occurrence replaced once by a foreign word holding the
  // English word twice doubles the line).
  std::optional<std::string> expected;
  if (!endless && growsAtMost(line, table, kLongestReferenceLine)) {
    expected = wordswap::testing::referenceTranslateLine(line, table);
  }

  // The table applied one entry at a time, each call with a table of that
  // entry alone, gives what the whole table gives: the entries run one
  // after another on the line as the earlier ones left it. Going entry by
  // entry also keeps the work bounded where the reference cannot tell: a
  // contrived table can grow the line geometrically, so the check stops at
  // a long line. Each call prepares a translator, so the check is left out
  // for big tables that the reference has already settled.
  std::optional<std::string> chained;
  if (!expected || changing <= kLongestChain) {
    if (changing > kLongestChain) return 0;
    chained = line;
    CommandTable single{};
    for (const wordswap::CommandPair& pair : table) {
      if (pair.english.empty() || pair.english == pair.foreign) continue;  // changes nothing
      if (chained->size() > kLongestChainedLine) return 0;  // beyond what is checked
      single[0] = pair;
      *chained = wordswap::translateLine(*chained, single);
    }
  }

  const std::string translated = wordswap::translateLine(line, table);
  if (chained) FUZZ_CHECK(translated == *chained);
  if (expected) FUZZ_CHECK(translated == *expected);

  // A translator kept for many lines gives what a fresh one gives, fast
  // and plain.
  for (const wordswap::TranslatorMode mode : {wordswap::TranslatorMode::Fast, wordswap::TranslatorMode::Plain}) {
    wordswap::LineTranslator translator(table, mode);
    FUZZ_CHECK(translator.translate(line) == translated);
    FUZZ_CHECK(translator.translate(std::string_view()).empty());
    const std::string given = line;
    FUZZ_CHECK(translator.translate(given) == translated);
    FUZZ_CHECK(given == line);
    // So does the line in a block, three times: right after itself, and
    // after a line end (a word across two lines belongs to neither).
    const std::string text = line + line + "\r\n" + line;
    const std::string_view view(text);
    const std::string_view lines[] = {view.substr(0, line.size()), view.substr(line.size(), line.size()),
                                      view.substr(2 * line.size() + 2)};
    std::string blocks;
    for (std::span<const std::string_view> left(lines); !left.empty();) {
      const wordswap::LineTranslator::Block block = translator.translateLines(left, "\r\n");
      FUZZ_CHECK(block.lines > 0);
      blocks += block.text;
      left = left.subspan(block.lines);
    }
    FUZZ_CHECK(blocks == translated + "\r\n" + translated + "\r\n" + translated + "\r\n");
  }
  return 0;
}
