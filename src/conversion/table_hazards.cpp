#include "conversion/table_hazards.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "conversion/finding_text.h"
#include "conversion/translation_rule.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// What may follow a word where it stands in a program, as far as a guard
// row can tell: a function whose row knows its inverse (cos, cosh, sin,
// sinh, tan, tanh) is followed by its call or its inverse; any other word
// by a separator (":", " ", ",") that no row looks at, here nothing.
constexpr std::string_view kFunctionTails[] = {"(x)", "\\^-1\\(x)"};
constexpr std::string_view kCommandTails[] = {""};

bool isFunctionWithInverse(std::string_view word) {
  const GuardRow* row = guardRowFor(word);
  if (row == nullptr) return false;
  return std::any_of(row->followedBy.begin(), row->followedBy.end(),
                     [](std::string_view piece) { return piece.starts_with('\\'); });
}

std::span<const std::string_view> tailsOf(std::string_view word) {
  if (isFunctionWithInverse(word)) return kFunctionTails;
  return kCommandTails;
}

// Whether the guard row of `word` keeps it in English where `tail`
// follows it (and a separator comes before it).
bool keptByItsRow(std::string_view word, std::string_view tail) {
  const GuardRow* row = guardRowFor(word);
  return row != nullptr && rowProtects(*row, "", tail);
}

// Whether some occurrence of `english` within `word` is one that no guard
// row protects where `tail` follows the word.
bool unprotectedInside(std::string_view english, std::string_view word, std::string_view tail) {
  if (english.empty() || word.find(english) == npos) return false;
  const GuardRow* row = guardRowFor(english);
  if (row == nullptr) return true;
  const std::string line = std::string(word) + std::string(tail);
  for (std::size_t at = word.find(english); at != npos; at = word.find(english, at + 1)) {
    if (!rowProtects(*row, word.substr(0, at), std::string_view(line).substr(at + english.size()))) return true;
  }
  return false;
}

// Whether `text` holds the word, which is not empty: looked at first, as
// most pairs of a table hold no word of one in the other.
bool holds(std::string_view text, std::string_view word) { return !word.empty() && text.find(word) != npos; }

// Whether an entry keeps its word as it is: two equal words, never applied.
bool keepsItsWord(const CommandPair& pair) { return !pair.english.empty() && pair.english == pair.foreign; }

// Where a harm shows: the first tail after the word in whose line it does,
// or nothing where none does.
using Tail = std::optional<std::string_view>;

// Where the entry's word is replaced: a command before a separator, a
// function before its call.
Tail whereReplaced(const CommandPair& pair) {
  for (const std::string_view tail : tailsOf(pair.english)) {
    if (!keptByItsRow(pair.english, tail)) return tail;
  }
  return std::nullopt;
}

// Where the earlier English word occurs inside the later one, unprotected:
// the earlier entry changes the later word first.
Tail englishInsideLater(const CommandPair& earlier, const CommandPair& later) {
  if (!holds(later.english, earlier.english) || !isApplied(earlier) || !isApplied(later) ||
      later.english == earlier.english) {
    return std::nullopt;
  }
  for (const std::string_view tail : tailsOf(later.english)) {
    if (unprotectedInside(earlier.english, later.english, tail)) return tail;
  }
  return std::nullopt;
}

// Where the English word of an applied entry occurs, unprotected, inside
// another entry's word where that word stays as it is: an entry of two
// equal words is never applied, and a guard row keeps its own word where
// it starts a longer command (cosh in its inverse cosh\^-1\(). The applied
// entry changes that word there, in either order.
Tail insideKeptWord(const CommandPair& applied, const CommandPair& kept) {
  if (!holds(kept.english, applied.english) || !isApplied(applied) || kept.english == applied.english) {
    return std::nullopt;
  }
  for (const std::string_view tail : tailsOf(kept.english)) {
    const bool stays = keepsItsWord(kept) || (isApplied(kept) && keptByItsRow(kept.english, tail));
    if (stays && unprotectedInside(applied.english, kept.english, tail)) return tail;
  }
  return std::nullopt;
}

// Where the earlier foreign word holds the later English word, unprotected
// as it stands where the earlier English word stood: the later entry
// changes what the earlier one put in.
Tail foreignHoldsLater(const CommandPair& earlier, const CommandPair& later) {
  if (!holds(earlier.foreign, later.english) || !isApplied(earlier) || !isApplied(later)) return std::nullopt;
  for (const std::string_view tail : tailsOf(earlier.english)) {
    if (!keptByItsRow(earlier.english, tail) && unprotectedInside(later.english, earlier.foreign, tail)) return tail;
  }
  return std::nullopt;
}

// The most bytes of a converted line that a message shows: only a table
// whose entries change their own foreign words again and again makes a
// longer one of one word.
constexpr std::size_t kMostBytesShown = 200;

// The findings of a table, each with its line (one command word and its
// tail) and what the table's entries make of it. A table of many findings
// has few lines: each is converted once.
class Findings {
 public:
  explicit Findings(const CommandTable& table) : entries_(entriesThatApply(table, words_)) {}

  void add(std::size_t first, std::size_t second, std::string message, std::string_view word, std::string_view tail) {
    TableFinding finding{first + 1, second + 1, std::move(message), joined({":", word, tail}), ""};
    auto line = lines_.find(finding.example);
    if (line == lines_.end()) {
      std::optional<std::string> made = applyEntriesWithin(finding.example, entries_, kMostBytesConverted);
      std::string converted = made ? std::move(*made) : std::string();
      std::string shown = joined({": ", quotedWord(finding.example), " becomes "});
      if (!made) {
        shown += "more than " + std::to_string(kMostBytesConverted) + " bytes";
      } else if (converted.size() <= kMostBytesShown) {
        shown += quotedWord(converted);
      } else {
        shown += joined({"\"", escapeWord(std::string_view(converted).substr(0, kMostBytesShown)), "...\" (",
                         std::to_string(converted.size()), " bytes)"});
      }
      line = lines_.emplace(finding.example, Line{std::move(converted), std::move(shown)}).first;
    }
    finding.converted = line->second.converted;
    finding.message += line->second.shown;
    found_.push_back(std::move(finding));
  }
  std::vector<TableFinding> take() { return std::move(found_); }

 private:
  std::string words_;
  std::vector<Entry> entries_;
  struct Line {
    std::string converted;
    std::string shown;  // the end of a message: the line and what it becomes
  };
  std::map<std::string, Line, std::less<>> lines_;
  std::vector<TableFinding> found_;
};

// The finding for an applied word (entry `a`, from 0) inside a word that
// stays as it is (entry `k`).
void addKeptWordFinding(Findings& findings, std::size_t a, const CommandPair& applied, std::size_t k,
                        const CommandPair& kept, std::string_view tail) {
  const std::size_t first = std::min(a, k);
  const std::size_t second = std::max(a, k);
  const std::string why = keepsItsWord(kept) ? "which that entry keeps as it is"
                                             : joined({"which its guard row keeps as it is before ", quotedWord(tail)});
  findings.add(first, second,
               joined({"entries ", entryNumber(first), " and ", entryNumber(second), ": ", quotedWord(applied.english),
                       " (entry ", entryNumber(a), ") occurs inside ", quotedWord(kept.english), " (entry ",
                       entryNumber(k), "), ", why, ", so entry ", entryNumber(a), " would change it in any order"}),
               kept.english, tail);
}

}  // namespace

bool isApplied(const CommandPair& pair) {
  return !pair.foreign.empty() && entryApplies(pair.english, pair.foreign);
}

bool protectedInside(std::string_view english, std::string_view word) {
  if (english.empty() || guardRowFor(english) == nullptr || word.find(english) == npos) return false;
  const std::span<const std::string_view> tails = tailsOf(word);
  return std::none_of(tails.begin(), tails.end(),
                      [&](std::string_view tail) { return unprotectedInside(english, word, tail); });
}

// This answers for one direction only. harmlessOrder calls it with the pair both ways round and
// orders the two entries only when exactly one way harms.
bool orderHarms(const CommandPair& earlier, const CommandPair& later) {
  return englishInsideLater(earlier, later) || foreignHoldsLater(earlier, later);
}

std::vector<TableFinding> findTableHazards(const CommandTable& table) {
  Findings findings(table);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& earlier = table[i];
    const std::string a = entryNumber(i);
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& later = table[j];
      const std::string b = entryNumber(j);
      if (!earlier.english.empty() && earlier.english == later.english) {
        if (earlier.foreign == later.foreign) continue;  // the same entry twice, which harms nothing
        findings.add(i, j, joined({"entries ", a, " and ", b, ": the same English word ", quotedWord(earlier.english)}),
                     earlier.english, whereReplaced(earlier).value_or(tailsOf(earlier.english).front()));
      } else if (const Tail tail = englishInsideLater(earlier, later)) {
        findings.add(i, j,
                     joined({"entries ", a, " and ", b, ": ", quotedWord(earlier.english), " (entry ", a,
                             ") occurs inside the later ", quotedWord(later.english), " (entry ", b,
                             "), which it would change first"}),
                     later.english, *tail);
      } else if (const Tail keptEarlier = insideKeptWord(earlier, later)) {
        addKeptWordFinding(findings, i, earlier, j, later, *keptEarlier);
      } else if (const Tail keptLater = insideKeptWord(later, earlier)) {
        addKeptWordFinding(findings, j, later, i, earlier, *keptLater);
      }
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& earlier = table[i];
    const std::string a = entryNumber(i);
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& later = table[j];
      if (const Tail tail = foreignHoldsLater(earlier, later)) {
        const std::string b = entryNumber(j);
        findings.add(i, j,
                     joined({"entries ", a, " and ", b, ": the foreign word ", quotedWord(earlier.foreign), " (entry ", a,
                             ") contains the later English word ", quotedWord(later.english), " (entry ", b,
                             "), which would change it again"}),
                     earlier.english, *tail);
      }
    }
  }
  return findings.take();
}

std::vector<TableFinding> findControlBytes(const CommandTable& table) {
  std::vector<TableFinding> findings;
  for (std::size_t record = 1; record <= kTableRecordCount; ++record) {
    const std::size_t entry = (record - 1) % kCommandCount + 1;
    const bool english = record <= kCommandCount;
    const CommandPair& pair = table[entry - 1];
    const std::string& word = english ? pair.english : pair.foreign;
    const auto control = std::find_if(word.begin(), word.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7F'; });
    if (control == word.end()) {
      continue;
    }
    const bool nul = word.find('\0') != std::string::npos;
    std::string message = recordName(record) + ": " + quotedWord(word) + " holds ";
    message += nul ? "a NUL byte (does its length, " + std::to_string(word.size()) + ", run into the record's padding?)"
                   : "the control byte " + escapeWord(std::string_view(&*control, 1));
    message += english ? "; it never matches a command of a program"
                       : "; the converter would write it into converted programs";
    findings.push_back({entry, 0, std::move(message), "", ""});
  }
  return findings;
}

}  // namespace wordswap
