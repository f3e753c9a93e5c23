// Test support: command tables for the translator's tests.
#include "support/translator_tables.h"

#include <gtest/gtest.h>

#include "conversion/translation_rule.h"

namespace wordswap::testing {

// Builds small command tables and runs lines through the translator in several ways, so that a
// test can compare the results. Words drawn from one family of wordFamilies become a table in
// randomTable, while tableOf takes fixed entries, which must not outnumber the table's places.
// translatedByEveryPath puts the result of translateLine first, then those of the plain and fast
// translators, and uses translatedAsBlocks for the two results in a block.
CommandTable tableOf(const Entries& entries) {
  CommandTable table;
  for (std::size_t i = 0; i < entries.size(); ++i) table[i] = {entries[i].first, entries[i].second};
  return table;
}

const std::vector<std::vector<std::string>>& wordFamilies() {
  static const std::vector<std::vector<std::string>> families = {
      {"cos", "cosh", "co", "s", "h", "(", "\\^", "\\", "h(", "h\\", "cos(", "K", "c", "osh", ""},
      {"tan", "tanh", "sin", "sinh", "ta", "n", "h", "(", "\\^", "tan(", "sin(", "nh(", "K", ""},
      {"Text", "PxlText", "Pxl", "PxlTex", "Texto", "t", "T", "ext", "xl", "P", "Tex", "x", ""},
      {"Disp", "DispG", "Line", "LineTan", "Cycle", "CyclePic", "rand", "randNorm", "Send", "SendChat",
       "G", "H", "T", "V", "P", "N", "Ch", "Ca", "C", "D", "isp", "ine", "ycle", "and", "end", ""},
      {"a", "b", "ab", "ba", "aa", "bb", "aab", "bab", "abb", "bba", ""},
      {"cos", "cosh", "sin", "sinh", "tan", "tanh", "Disp", "DispG", "Line", "LineTan", "rand", "randNorm",
       "Send", "SendChat", "Cycle", "CyclePic", "Text", "PxlText", "Texto", "a", "b", "ab", "ba", "aa",
       "bb", "aab", "h", "(", "\\^", "h(", "h\\", "Pxl", "PxlTex", "co", "G", "P", "Ch", "N", "cos(", ""},
  };
  return families;
}

CommandTable randomTable(const std::vector<std::string>& words, const Pick& pick, std::size_t shortest) {
  CommandTable table;
  // One to eight draws, not entries: a skipped draw is not repeated, so the table can even stay
  // empty.
  const std::size_t count = 1 + pick(8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& english = words[pick(words.size())];
    const std::string& foreign = words[pick(words.size())];
    if (english.empty() && !foreign.empty()) continue;
    // With English "a", foreign "aab" is skipped (3 > 2), but "ab" stays, being only one byte
    // longer.
    if (!english.empty() && foreign.size() > english.size() + 1 && foreign.find(english) != std::string::npos) {
      continue;
    }
    if (!english.empty() && english.size() < shortest) continue;
    // The place is random too, so entry order varies, and a later draw may overwrite an earlier
    // one.
    table[pick(table.size())] = {english, foreign};
  }
  return table;
}

std::string translatedAsBlocks(LineTranslator& translator, std::span<const std::string_view> lines,
                               std::string_view lineEnd) {
  std::string out;
  while (!lines.empty()) {
    const LineTranslator::Block block = translator.translateLines(lines, lineEnd);
    EXPECT_GT(block.lines, 0U) << "a block that takes no line";
    // EXPECT_GT only records the failure; without this break the same lines would be offered for
    // ever.
    if (block.lines == 0) break;
    out += block.text;
    lines = lines.subspan(block.lines);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> translatedByEveryPath(const CommandTable& table,
                                                                      std::string_view line) {
  std::vector<std::pair<std::string, std::string>> results;
  results.emplace_back("the rule", translateLine(line, table));
  LineTranslator plain(table, TranslatorMode::Plain);
  results.emplace_back("plain", std::string(plain.translate(line)));
  // This one translator also serves both block cases below, so a result that depended on earlier
  // calls would show.
  LineTranslator fast(table);
  results.emplace_back("fast", std::string(fast.translate(line)));
  // In a buffer of lines, amid others and then as its last line (so that
  // nothing after it may be read); the block holds the others' lines as
  // the rule translates them, else the whole block is the result.
  const std::string before = ":Disp x";
  const std::string after = ":Stop";
  const std::string buffer = before + "\r\n" + std::string(line) + "\r\n" + after;
  const std::string_view view(buffer);
  // The + 2 steps over "\r\n": for the line "ab" the views start at 0, 9 and 13 of 18 bytes.
  const std::string_view amid[] = {view.substr(0, before.size()), view.substr(before.size() + 2, line.size()),
                                   view.substr(buffer.size() - after.size())};
  const std::string head = translateLine(before, table) + "|";
  const std::string tail = "|" + translateLine(after, table) + "|";
  std::string inBlock = translatedAsBlocks(fast, amid, "|");
  // The size check keeps head and tail from overlapping, which would make the length below wrap
  // around.
  if (inBlock.size() >= head.size() + tail.size() && inBlock.starts_with(head) && inBlock.ends_with(tail)) {
    inBlock = inBlock.substr(head.size(), inBlock.size() - head.size() - tail.size());
  }
  results.emplace_back("fast, in a block", inBlock);
  std::string last = translatedAsBlocks(fast, std::span(amid).first(2), "");
  // The line end is empty here, so the prefix to remove is head without its closing "|".
  if (last.starts_with(head.substr(0, head.size() - 1))) last = last.substr(head.size() - 1);
  results.emplace_back("fast, the last line of a block", last);
  return results;
}

}  // namespace wordswap::testing
