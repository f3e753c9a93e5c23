// The hazards check against the conversion itself, over the sample tables and variants of them: every finding shows a
// line that the conversion harms, and a table with no finding converts lines of whole command words word for word.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/table_hazards.h"
#include "conversion/table_order.h"
#include "conversion/translation_rule.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/reference_translator.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

constexpr std::uint32_t kSeed = 20261231;

// The functions of the guard pairs: in a program each is followed by its
// call's "(" or by the "\^-1\(" of its inverse.
const std::set<std::string> kFunctions = {"cos", "cosh", "sin", "sinh", "tan", "tanh"};
// What may follow a function, and any other command word.
const std::vector<std::string> kFunctionTails = {"(", "\\^-1\\("};
const std::vector<std::string> kSeparators = {":", " ", ",", "+", ")"};

CommandTable sampleTable(const std::string& code) {
  const ParsedText parsed = testing::parsedSampleTable(code);
  EXPECT_TRUE(parsed.errors.empty()) << code;
  return parsed.table;
}

std::size_t entryOf(const CommandTable& table, std::string_view english) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].english == english) return i;
  }
  ADD_FAILURE() << "no entry " << english;
  return 0;
}

// The table with entry `from` moved to place `to`, the entries between
// moving up or down by one.
CommandTable moved(CommandTable table, std::size_t from, std::size_t to) {
  CommandPair pair = table[from];
  if (from < to) {
    for (std::size_t i = from; i < to; ++i) table[i] = table[i + 1];
  } else {
    for (std::size_t i = from; i > to; --i) table[i] = table[i - 1];
  }
  table[to] = std::move(pair);
  return table;
}

CommandTable shuffled(CommandTable table, std::mt19937& random) {
  for (std::size_t i = table.size() - 1; i > 0; --i) std::swap(table[i], table[random() % (i + 1)]);
  return table;
}

CommandTable inHarmlessOrder(const CommandTable& table) {
  CommandTable ordered;
  const std::vector<std::size_t> order = harmlessOrder(table);
  for (std::size_t place = 0; place < order.size(); ++place) ordered[place] = table[order[place]];
  return ordered;
}

struct Variant {
  std::string name;
  CommandTable table;
};

// The sample tables, and variants of them: shuffled, then put in the
// harmless order; Text to Texto; a foreign word that holds a later English
// word, unprotected or protected there; If before EndIf; and a foreign
// word whose English word inside it a guard row keeps only by the byte
// beside it (cos in "xcosh" is kept before the "(" of a call, not before
// the ":" after a command).
const std::vector<Variant>& variants() {
  static const std::vector<Variant> all = [] {
    std::vector<Variant> made;
    std::mt19937 random(kSeed);
    for (const std::string code : {"PORT", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"}) {
      made.push_back({code, sampleTable(code)});
    }
    const CommandTable french = sampleTable("FRENCH");
    CommandTable texto = sampleTable("SPANISH");
    texto[entryOf(texto, "Text")].foreign = "Texto";
    made.push_back({"SPANISH, Text to Texto", texto});
    for (int k = 0; k < 8; ++k) {
      for (const auto& [name, table] : {std::pair{"FRENCH", french}, std::pair{"SPANISH, Text to Texto", texto}}) {
        const CommandTable mixed = shuffled(table, random);
        made.push_back({std::string(name) + ", shuffled " + std::to_string(k), mixed});
        made.push_back({std::string(name) + ", shuffled " + std::to_string(k) + ", then in harmless order",
                        inHarmlessOrder(mixed)});
      }
    }
    CommandTable holds = french;
    holds[entryOf(holds, "Goto")].foreign = "xDisp";
    made.push_back({"FRENCH, Goto to xDisp", holds});
    holds[entryOf(holds, "Goto")].foreign = "xDispG";
    made.push_back({"FRENCH, Goto to xDispG", holds});
    made.push_back({"FRENCH, If before EndIf", moved(french, entryOf(french, "If"), entryOf(french, "EndIf"))});
    CommandTable edge = moved(french, entryOf(french, "cosh"), 0);
    edge[entryOf(edge, "ClrDraw")].foreign = "xcosh";
    made.push_back({"FRENCH, cosh first, ClrDraw to xcosh", edge});
    edge[entryOf(edge, "ClrDraw")].foreign = "xFR_CLRDRAW";
    edge[entryOf(edge, "tanh")].foreign = "xcosh";
    made.push_back({"FRENCH, cosh first, tanh to xcosh", edge});
    return made;
  }();
  return all;
}

std::vector<TableFinding> findingsOf(const std::string& name) {
  for (const Variant& variant : variants()) {
    if (variant.name == name) return findTableHazards(variant.table);
  }
  ADD_FAILURE() << "no variant " << name;
  return {};
}

// What a word followed by `tail` becomes by itself under entry `entry`:
// its foreign word, unless the entry is not applied or the word's own
// guard row keeps it there.
std::string wordByEntry(const CommandTable& table, std::size_t entry, const std::string& tail) {
  const CommandPair& pair = table[entry];
  if (!isApplied(pair) || testing::referenceProtects(pair.english + tail, 1, pair.english)) return pair.english;
  return pair.foreign;
}

std::string inQuotes(std::string_view text) { return "\"" + escapeWord(text) + "\""; }

// Each finding names a line of one command word of its entries and what
// the conversion makes of it, and that is not what one of the entries
// says the word becomes.
TEST(TableHazardsHarm, EveryFindingShowsALineThatTheConversionHarms) {
  std::size_t findings = 0;
  for (const Variant& variant : variants()) {
    SCOPED_TRACE(variant.name);
    std::string words;
    const std::vector<Entry> entries = entriesThatApply(variant.table, words);
    for (const TableFinding& finding : findTableHazards(variant.table)) {
      SCOPED_TRACE(finding.message);
      ++findings;
      EXPECT_TRUE(finding.message.ends_with(": " + inQuotes(finding.example) + " becomes " + inQuotes(finding.converted)));
      EXPECT_EQ(applyEntries(finding.example, entries), finding.converted);
      bool harmed = false;
      bool named = false;
      for (const std::size_t entry : {finding.entry, finding.other}) {
        if (entry == 0) continue;
        const std::string& english = variant.table[entry - 1].english;
        for (const std::string tail : {"", "(x)", "\\^-1\\(x)"}) {
          if (finding.example != ":" + english + tail) continue;
          named = true;
          harmed = harmed || finding.converted != ":" + wordByEntry(variant.table, entry - 1, tail) + tail;
        }
      }
      EXPECT_TRUE(named) << "the line is not a word of the finding's entries: " << finding.example;
      EXPECT_TRUE(harmed) << finding.example << " becomes " << finding.converted;
    }
  }
  EXPECT_GT(findings, 100U);
  EXPECT_TRUE(findingsOf("SPANISH, Text to Texto").empty());
  EXPECT_TRUE(findingsOf("FRENCH, Goto to xDispG").empty());
  EXPECT_FALSE(findingsOf("FRENCH, Goto to xDisp").empty());
  EXPECT_FALSE(findingsOf("FRENCH, If before EndIf").empty());
  EXPECT_FALSE(findingsOf("FRENCH, cosh first, ClrDraw to xcosh").empty());
  EXPECT_TRUE(findingsOf("FRENCH, cosh first, tanh to xcosh").empty());
}

// Lines of a table's whole command words between separators, each word
// once with each of its tails and then words drawn at random, and each
// line with what it becomes word for word.
std::vector<std::pair<std::string, std::string>> commandLines(const CommandTable& table, std::mt19937& random) {
  std::vector<std::pair<std::size_t, std::string>> words;  // entry, tail
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].english.empty()) continue;
    if (kFunctions.contains(table[i].english)) {
      for (const std::string& tail : kFunctionTails) words.emplace_back(i, tail);
    } else {
      words.emplace_back(i, kSeparators[random() % kSeparators.size()]);
    }
  }
  for (std::size_t i = words.size() - 1; i > 0; --i) std::swap(words[i], words[random() % (i + 1)]);
  for (int extra = 0; extra < 600; ++extra) {
    const std::size_t entry = random() % table.size();
    const std::vector<std::string>& tails = kFunctions.contains(table[entry].english) ? kFunctionTails : kSeparators;
    words.emplace_back(entry, tails[random() % tails.size()]);
  }
  std::vector<std::pair<std::string, std::string>> lines;
  for (std::size_t next = 0; next < words.size();) {
    std::string line = ":";
    std::string expected = ":";
    for (std::size_t count = 1 + random() % 6; count > 0 && next < words.size(); --count, ++next) {
      const auto& [entry, tail] = words[next];
      // The word's first entry decides, as the table has no two entries of
      // one English word with different foreign words.
      line += table[entry].english + tail;
      expected += wordByEntry(table, entryOf(table, table[entry].english), tail) + tail;
    }
    lines.emplace_back(std::move(line), std::move(expected));
  }
  return lines;
}

// Where the check finds nothing, nothing is harmed: lines of the table's
// command words convert word for word.
TEST(TableHazardsHarm, ATableWithNoFindingConvertsLinesOfWholeCommandWordsWordForWord) {
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 random(kSeed);
  std::size_t tables = 0;
  std::size_t lines = 0;
  for (const Variant& variant : variants()) {
    if (!findTableHazards(variant.table).empty()) continue;
    SCOPED_TRACE(variant.name);
    ++tables;
    std::string words;
    const std::vector<Entry> entries = entriesThatApply(variant.table, words);
    for (const auto& [line, expected] : commandLines(variant.table, random)) {
      ++lines;
      ASSERT_EQ(applyEntries(line, entries), expected) << line;
    }
  }
  // The samples, Texto, every shuffle in the harmless order, xDispG and
  // tanh to xcosh.
  EXPECT_EQ(tables, 5U + 1U + 16U + 2U);
  EXPECT_GT(lines, 5000U);
}

}  // namespace
}  // namespace wordswap
