#include "support/reference_translator.h"

namespace wordswap::testing {

namespace {

// Position counted from 1 of the first occurrence of `pattern`; 0 for none.
// An empty text holds nothing, not even the empty pattern.
std::size_t searchFromOne(const std::string& text, std::string_view pattern) {
  if (text.empty()) return 0;
  const std::size_t found = text.find(pattern);
  return found == std::string::npos ? 0 : found + 1;
}

// The characters from position `start` (counted from 1), at most `length`.
std::string pieceFromOne(const std::string& text, std::size_t start, std::size_t length) {
  if (start > text.size()) return "";
  return text.substr(start - 1, length);
}

}  // namespace

bool referenceGuardSuppresses(std::string_view workingLine, std::string_view english) {
  const std::string line(workingLine);
  const auto windowAt = [&line](std::string_view guard, std::size_t offset, std::size_t length,
                                std::string& window) {
    const std::size_t q = searchFromOne(line, guard);
    if (q == 0) return false;
    window = pieceFromOne(line, q + offset, length);
    return true;
  };
  std::string w;
  // Rows 1 to 12, each written out on its own.
  if (english == "cos" && windowAt("cos", 0, 5, w) && (w == "cos\\^" || w == "cosh(" || w == "cosh\\")) return true;
  if (english == "cosh" && windowAt("cos", 0, 5, w) &&
      (pieceFromOne(w, 1, 4) == "cos(" || w == "cos\\^" || w == "cosh\\")) {
    return true;
  }
  if (english == "Cycle" && windowAt("Cycle", 5, 1, w) && w == "P") return true;
  if (english == "Disp" && windowAt("Disp", 4, 1, w) && (w == "G" || w == "H" || w == "T")) return true;
  if (english == "Line" && windowAt("Line", 4, 1, w) && (w == "H" || w == "T" || w == "V")) return true;
  if (english == "rand" && windowAt("rand", 4, 1, w) && (w == "M" || w == "N" || w == "P")) return true;
  if (english == "Send" && windowAt("Send", 4, 2, w) && (w == "Ca" || w == "Ch")) return true;
  if (english == "sin" && windowAt("sin", 0, 5, w) && (w == "sin\\^" || w == "sinh(" || w == "sinh\\")) return true;
  if (english == "sinh" && windowAt("sin", 0, 5, w) &&
      (pieceFromOne(w, 1, 4) == "sin(" || w == "sin\\^" || w == "sinh\\")) {
    return true;
  }
  if (english == "tan" && windowAt("tan", 0, 5, w) && (w == "tan\\^" || w == "tanh(" || w == "tanh\\")) return true;
  if (english == "tanh" && windowAt("tan", 0, 5, w) &&
      (pieceFromOne(w, 1, 4) == "tan(" || w == "tan\\^" || w == "tanh\\")) {
    return true;
  }
  if (english == "Text" && searchFromOne(line, "PxlText") != 0) return true;
  return false;
}

std::optional<std::string> referenceTranslateLine(std::string_view line, const CommandTable& table,
                                                  std::size_t maxReplacementsPerEntry) {
  std::string working(line);
  for (const CommandPair& entry : table) {
    const std::string& english = entry.english;
    const std::string& foreign = entry.foreign;
    if (english == foreign) continue;
    std::size_t replacements = 0;
    for (;;) {
      const std::size_t p = searchFromOne(working, english);
      if (p == 0) break;
      if (referenceGuardSuppresses(working, english)) break;
      if (++replacements > maxReplacementsPerEntry) return std::nullopt;
      const std::string prefix = working.substr(0, p - 1);
      const std::string remainder =
          p - 1 + english.size() < working.size() ? working.substr(p - 1 + english.size()) : "";
      working = prefix + foreign + remainder;
      if (foreign == "Texto") return working;
    }
  }
  return working;
}

}  // namespace wordswap::testing
