/*
 * Translates a line by plain search and rebuild, one entry after another in table order, so a
 * later entry also sees the words that earlier ones put in. Each search passes over the
 * occurrences that the written-out guard conditions protect. Positions count from 1, with 0 for no
 * match, except in the last function, which counts from 0 and asks the program's own guard row.
 */
#include "support/reference_translator.h"

#include "conversion/translation_rule.h"

namespace wordswap::testing {

namespace {

// Position counted from 1 of the first occurrence of `pattern` that starts
// at `start` or later; 0 for none.
std::size_t searchFrom(const std::string& text, std::string_view pattern, std::size_t start) {
  // A start of 0 would wrap in start - 1, so callers begin at 1. A start past the end gives 0 even
  // for an empty pattern.
  if (text.empty() || start > text.size()) return 0;
  const std::size_t found = text.find(pattern, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

bool startsWithAny(const std::string& text, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (text.compare(0, piece.size(), piece) == 0) return true;
  }
  return false;
}

}  // namespace

// p must be a real occurrence, or the cuts below go wrong. For cos at p = 1 in "cosh(1)" the text
// after it is "h(1)", so it is protected and the longer word stays whole; in "cos(1)" it is not.
bool referenceProtects(const std::string& line, std::size_t p, std::string_view english) {
  const std::string before = line.substr(0, p - 1);
  const std::string after = line.substr(p - 1 + english.size());
  // Rows 1 to 12.
  if (english == "cos") return startsWithAny(after, {"\\^", "h(", "h\\"});
  if (english == "cosh") return startsWithAny(after, {"\\"});
  if (english == "Cycle") return startsWithAny(after, {"P"});
  if (english == "Disp") return startsWithAny(after, {"G", "H", "T"});
  if (english == "Line") return startsWithAny(after, {"H", "T", "V"});
  if (english == "rand") return startsWithAny(after, {"M", "N", "P"});
  if (english == "Send") return startsWithAny(after, {"Ca", "Ch"});
  if (english == "sin") return startsWithAny(after, {"\\^", "h(", "h\\"});
  if (english == "sinh") return startsWithAny(after, {"\\"});
  if (english == "tan") return startsWithAny(after, {"\\^", "h(", "h\\"});
  if (english == "tanh") return startsWithAny(after, {"\\"});
  if (english == "Text") return before.size() >= 3 && before.compare(before.size() - 3, 3, "Pxl") == 0;
  return false;
}

std::optional<std::string> referenceTranslateLine(std::string_view line, const CommandTable& table,
                                                  std::size_t maxReplacementsPerEntry) {
  std::string working(line);
  for (const CommandPair& entry : table) {
    const std::string& english = entry.english;
    const std::string& foreign = entry.foreign;
    if (english == foreign) continue;
    // An entry whose foreign word holds its English word replaces each
    // occurrence once: its search goes on after the foreign word it put in.
    const bool replacesOnce = !english.empty() && foreign.find(english) != std::string::npos;
    std::size_t replacements = 0;
    std::size_t start = 1;
    for (;;) {
      std::size_t p = searchFrom(working, english, start);
      while (p != 0 && referenceProtects(working, p, english)) p = searchFrom(working, english, p + 1);
      if (p == 0) break;
      // The count starts again at 0 for each entry; exactly the maximum is still accepted, and one
      // more gives up on the whole line.
      if (++replacements > maxReplacementsPerEntry) return std::nullopt;
      const std::string prefix = working.substr(0, p - 1);
      const std::string remainder =
          p - 1 + english.size() < working.size() ? working.substr(p - 1 + english.size()) : "";
      working = prefix + foreign + remainder;
      // Going back to 1 catches a word that the replacement itself has formed: with "ab" to "",
      // "aabb" becomes "ab" and then "". With a foreign word that holds the English one, that
      // would never end.
      start = replacesOnce ? p + foreign.size() : 1;
    }
  }
  return working;
}

bool ruleProtects(std::string_view line, std::size_t at, std::string_view english) {
  const GuardRow* row = guardRowFor(english);
  return row != nullptr && rowProtects(*row, line.substr(0, at), line.substr(at + english.size()));
}

}  // namespace wordswap::testing
