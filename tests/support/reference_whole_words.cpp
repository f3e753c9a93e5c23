/*
 * Translates a line in one pass from left to right, choosing at each byte the best table entry
 * that stands there as a whole word. The bytes of strings and comments are marked beforehand and
 * copied unchanged. Tests of the neighbouring bytes look at the original line and not at the
 * output, so a foreign word just put in is never searched or joined to what follows. A separate
 * function cuts out the strings and the comment, using the same limits as the marking.
 */
#include "support/reference_whole_words.h"

#include <cstddef>

namespace wordswap::testing {

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The parameter is unsigned because a plain char may be negative, and bytes from 0xC0 up would
// then fail the comparison.
bool isNameByte(unsigned char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Folds only A to Z; a byte from 0x80 up must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

// Which bytes of the line are code: not in a string, not in the comment.
std::vector<bool> codeBytes(std::string_view line) {
  std::vector<bool> code(line.size(), true);
  bool inString = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[k]);
    if (inString) {
      // Both quotes count as string bytes, and a string left open runs to the end of the line. A
      // byte A9 inside a string starts no comment.
      code[k] = false;
      if (c == '"') inString = false;
    } else if (c == '"') {
      code[k] = false;
      inString = true;
    } else if (c == 0xA9) {
      for (std::size_t rest = k; rest < line.size(); ++rest) code[rest] = false;
      break;
    }
  }
  return code;
}

// Whether a word may begin at byte k of code: the first byte of a name
// after its leading digits, or a byte that is no name byte.
bool wordMayBeginAt(std::string_view line, std::size_t k) {
  const auto c = static_cast<unsigned char>(line[k]);
  if (!isNameByte(c)) return true;
  if (isDigit(c)) return false;
  std::size_t start = k;
  while (start > 0 && isNameByte(static_cast<unsigned char>(line[start - 1]))) --start;
  // In "12ab" a word may begin at the a, with only digits before it in the name, but not at the b.
  // In "x2y" none may begin at the y.
  for (std::size_t before = start; before < k; ++before) {
    if (!isDigit(static_cast<unsigned char>(line[before]))) return false;
  }
  return true;
}

// Whether the backslash at k belongs to \->\, \<=\, \>=\ or \/=\ in the line.
bool partOfOperator(std::string_view line, std::size_t k) {
  // Only the first and last byte of an operator are backslashes, so k is tried as its start and as
  // its end. Near the line's end substr gives a shorter piece, which equals no operator.
  for (const std::string_view op : {"\\->\\", "\\<=\\", "\\>=\\", "\\/=\\"}) {
    if (line.substr(k, 4) == op) return true;
    if (k >= 3 && line.substr(k - 3, 4) == op) return true;
  }
  return false;
}

// Tells whether the candidate runs into its surroundings. Disp in "Display" is glued by the l,
// while a word ending in "(" may have a letter after it. A backslash on either side glues too
// unless an operator owns it: in "a\->\b" the b is free. A name byte before the word is left to
// wordMayBeginAt.
bool glued(std::string_view line, std::size_t at, std::size_t size) {
  const std::size_t end = at + size;
  if (end < line.size() && isNameByte(static_cast<unsigned char>(line[end - 1])) &&
      isNameByte(static_cast<unsigned char>(line[end]))) {
    return true;
  }
  if (at > 0 && line[at - 1] == '\\' && !partOfOperator(line, at - 1)) return true;
  if (end < line.size() && line[end] == '\\' && !partOfOperator(line, end)) return true;
  return false;
}

bool neverMatches(const std::string& english) {
  // An empty word must be refused: as the best candidate it would move k by 0 and the main loop
  // would never end.
  if (english.empty() || isDigit(static_cast<unsigned char>(english[0]))) return true;
  for (const char c : english) {
    if (c == '"' || c == '\xA9' || c == '\\' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

std::string referenceWholeWords(std::string_view line, const CommandTable& table) {
  const std::vector<bool> code = codeBytes(line);
  std::string out;
  std::size_t k = 0;
  while (k < line.size()) {
    const CommandPair* best = nullptr;
    bool bestExact = false;
    if (code[k] && wordMayBeginAt(line, k)) {
      for (const CommandPair& entry : table) {
        const std::string& english = entry.english;
        // An entry that changes nothing does not compete, so it cannot keep a shorter entry from
        // matching at the same byte.
        if (entry.english == entry.foreign || neverMatches(english)) continue;
        if (k + english.size() > line.size()) continue;
        bool inCode = true;
        for (std::size_t b = k; b < k + english.size(); ++b) inCode = inCode && code[b];
        const std::string_view there = line.substr(k, english.size());
        if (!inCode || !sameInAnyCase(there, english) || glued(line, k, english.size())) continue;
        const bool exact = there == english;
        // For "disp", an entry Disp is kept until a later entry disp matches exactly and replaces
        // it. Between equals the earlier entry stays, as neither condition holds.
        if (best == nullptr || english.size() > best->english.size() ||
            (english.size() == best->english.size() && exact && !bestExact)) {
          best = &entry;
          bestExact = exact;
        }
      }
    }
    if (best != nullptr) {
      out += best->foreign;
      k += best->english.size();
    } else {
      out += line[k];
      ++k;
    }
  }
  return out;
}

std::vector<std::string> stringsAndComments(std::string_view line) {
  std::vector<std::string> pieces;
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] == '"') {
      const std::size_t close = line.find('"', k + 1);
      // The closing quote belongs to the piece: in a"b"c the piece starts at 1, closes at 3 and is
      // cut with end 4.
      const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
      pieces.emplace_back(line.substr(k, end - k));
      k = end;
    } else if (line[k] == '\xA9') {
      pieces.emplace_back(line.substr(k));
      break;
    } else {
      ++k;
    }
  }
  return pieces;
}

}  // namespace wordswap::testing
