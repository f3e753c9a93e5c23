// Test support: command tables for the translator's tests.
#include "support/translator_tables.h"

#include <gtest/gtest.h>

namespace wordswap::testing {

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
  const std::size_t count = 1 + pick(8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& english = words[pick(words.size())];
    const std::string& foreign = words[pick(words.size())];
    if (english.empty() && !foreign.empty()) continue;
    if (!english.empty() && foreign != "Texto" && foreign.find(english) != std::string::npos && english != foreign) {
      continue;
    }
    if (!english.empty() && english.size() < shortest) continue;
    table[pick(table.size())] = {english, foreign};
  }
  return table;
}

std::string translatedThroughRooms(LineTranslator& translator, std::string_view text,
                                   std::span<const std::string_view> lines, std::string_view lineEnd,
                                   std::size_t roomSize) {
  std::string out;
  std::vector<char> room(roomSize);
  translator.expectLinesIn(text);
  while (!lines.empty()) {
    const LineTranslator::LinesInPlace made = translator.translateLinesInto(lines, lineEnd, room);
    EXPECT_TRUE(made.lines > 0 || made.lineLeft) << "a call that takes no line and leaves none";
    EXPECT_LE(made.size, room.size());
    if (made.lines == 0 && !made.lineLeft) break;
    out.append(room.data(), made.size);
    lines = lines.subspan(made.lines);
    if (made.lineLeft && !lines.empty()) {
      out += translator.translate(lines.front());
      out += lineEnd;
      lines = lines.subspan(1);
    }
  }
  translator.expectLinesIn({});
  return out;
}

}  // namespace wordswap::testing
