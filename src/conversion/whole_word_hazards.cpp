/*
 * Checks a language table for words that would go wrong when programs are converted word by word,
 * and words each hazard as a message. A first pass looks at each entry alone, a second at each
 * pair of entries, and both append to one list, so findings about single entries come before those
 * about pairs. The table is only read, and an empty list means that neither pass had anything to
 * report. Entries with an empty English word are passed over in both.
 */
#include "conversion/whole_word_hazards.h"

#include <initializer_list>
#include <utility>
#include <string>
#include <string_view>

#include "conversion/finding_text.h"
#include "conversion/translation_rule.h"
#include "conversion/whole_word_rule.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

// Also false for an empty English word, which lets entryFindings hand the word on to code that
// reads its first byte.
bool differ(const CommandPair& pair) { return entryApplies(pair.english, pair.foreign); }

// What in `word` changes how the rest of a line is read, or "".
std::string_view readingChange(std::string_view word) {
  // The first match wins, so a word with both a quotation mark and a backslash is reported for the
  // quotation mark alone.
  if (word.find('"') != std::string_view::npos) return "a quotation mark";
  if (word.find(kCommentSign) != std::string_view::npos) return "the comment sign A9";
  if (word.find('\\') != std::string_view::npos) return "a backslash";
  return "";
}

// Why the English word never matches, or "".
std::string_view whyNeverMatched(std::string_view english) {
  // The word must not be empty, as front() needs a byte, and must have failed canMatchWholeWord:
  // the last return names a line end by elimination, without looking for one.
  if (kindOf(english.front()) == ByteKind::Digit) return "begins with a digit";
  if (english.find('"') != std::string_view::npos) return "holds a quotation mark";
  if (english.find(kCommentSign) != std::string_view::npos) return "holds the comment sign A9";
  if (english.find('\\') != std::string_view::npos) return "holds a backslash";
  return "holds a line end";
}

constexpr std::string_view kBeginsWithADigit =
    " begins with a digit, which the calculator reads as a number and the reversed table never matches";

// A finding of whole words: about the words themselves, with no line of a
// program to show.
TableFinding finding(std::size_t entry, std::size_t other, std::string message) {
  // Entries are numbered from 1 here, so callers pass index + 1, and 0 as `other` where no second
  // entry is involved.
  TableFinding found;
  found.entry = entry;
  found.other = other;
  found.message = std::move(message);
  return found;
}

void entryFindings(const CommandTable& table, std::vector<TableFinding>& findings) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& pair = table[i];
    if (!differ(pair)) continue;
    const std::string entry = entryNumber(i);
    if (!canMatchWholeWord(pair.english)) {
      findings.push_back(finding(i + 1, 0,
                          joined({"entry ", entry, ": the English word ", quotedWord(pair.english), " ",
                                  whyNeverMatched(pair.english), "; as a whole word it never matches"})));
    }
    const std::string_view change = readingChange(pair.foreign);
    if (!change.empty()) {
      findings.push_back(finding(i + 1, 0,
                          joined({"entry ", entry, ": the foreign word ", quotedWord(pair.foreign), " holds ", change,
                                  ", which changes how the calculator reads the rest of a converted line"})));
    } else if (!pair.foreign.empty() && kindOf(pair.foreign.front()) == ByteKind::Digit) {
      findings.push_back(finding(i + 1, 0,
                          joined({"entry ", entry, ": the foreign word ", quotedWord(pair.foreign), kBeginsWithADigit})));
    }
  }
}

void pairFindings(const CommandTable& table, std::vector<TableFinding>& findings) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& first = table[i];
    if (first.english.empty()) continue;
    const std::string a = entryNumber(i);
    // Starting after i takes each pair once, the earlier entry first.
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& second = table[j];
      if (second.english.empty()) continue;
      const std::string b = entryNumber(j);
      // Two entries that keep their words change nothing.
      if ((differ(first) || differ(second)) && canMatchWholeWord(first.english) &&
          equalInAnyCase(first.english, second.english) && first.foreign != second.foreign) {
        const std::string words = first.english == second.english
                                      ? joined({"the same English word ", quotedWord(first.english), ","})
                                      : joined({"the English words ", quotedWord(first.english), " and ",
                                                quotedWord(second.english), " are one word in any letter case,"});
        findings.push_back(finding(i + 1, j + 1,
                            joined({"entries ", a, " and ", b, ": ", words, " with different foreign words, ",
                                    quotedWord(first.foreign), " and ", quotedWord(second.foreign)})));
      }
      // An entry that keeps its word counts here too: Disp to Disp and Show to Disp are reported.
      // Two empty foreign words are not. Since the check above needs different foreign words, a
      // pair gives at most one finding, but three entries sharing a foreign word give three.
      if (!first.foreign.empty() && first.foreign == second.foreign && first.english != second.english) {
        findings.push_back(finding(i + 1, j + 1,
                            joined({"entries ", a, " and ", b, ": the same foreign word ", quotedWord(first.foreign),
                                    " for ", quotedWord(first.english), " and ", quotedWord(second.english),
                                    ", which the reversed table cannot tell apart"})));
      }
    }
  }
}

}  // namespace

std::vector<TableFinding> findWholeWordHazards(const CommandTable& table) {
  std::vector<TableFinding> findings;
  entryFindings(table, findings);
  pairFindings(table, findings);
  return findings;
}

}  // namespace wordswap
