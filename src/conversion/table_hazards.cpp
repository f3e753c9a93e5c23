#include "conversion/table_hazards.h"

#include <algorithm>
#include <initializer_list>

#include "conversion/translation_rule.h"
#include "tables/table_file.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// What follows a command word in a line: its call's parenthesis, or the
// backslash of an inverse such as cosh\^-1\.
constexpr std::string_view kCommandFollowers[] = {"(", "\\"};

std::string quoted(std::string_view word) { return "\"" + escapeWord(word) + "\""; }

// The pieces one after another.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) {
    text += piece;
  }
  return text;
}

std::string entryNumber(std::size_t index) { return std::to_string(index + 1); }

// Whether `english` occurs inside `word` and not every occurrence is protected there.
bool occursUnprotected(std::string_view english, std::string_view word) {
  return word.find(english) != npos && !protectedInside(english, word);
}

// Whether an entry keeps its word as it is: two equal words, never applied.
bool keepsItsWord(const CommandPair& pair) { return !pair.english.empty() && pair.english == pair.foreign; }

// The earlier English word occurs inside the later one, unprotected.
bool englishInsideLater(const CommandPair& earlier, const CommandPair& later) {
  return isApplied(earlier) && isApplied(later) && later.english != earlier.english &&
         occursUnprotected(earlier.english, later.english);
}

// The English word of an applied entry occurs inside a word that another
// entry keeps as it is, unprotected: it changes that word wherever the
// entry that keeps it stands, since an entry of two equal words is never
// applied.
bool insideKeptWord(const CommandPair& applied, const CommandPair& kept) {
  return isApplied(applied) && keepsItsWord(kept) && occursUnprotected(applied.english, kept.english);
}

// The finding for an applied word (entry `a`, from 0) inside a kept one (entry `k`).
TableFinding keptWordFinding(std::size_t a, const CommandPair& applied, std::size_t k, const CommandPair& kept) {
  const std::size_t first = std::min(a, k);
  const std::size_t second = std::max(a, k);
  return {first + 1, second + 1,
          joined({"entries ", entryNumber(first), " and ", entryNumber(second), ": ", quoted(applied.english),
                  " (entry ", entryNumber(a), ") occurs inside ", quoted(kept.english), " (entry ", entryNumber(k),
                  "), which that entry keeps as it is, so entry ", entryNumber(a), " would change it in any order"})};
}

// The earlier foreign word holds the later English word, unprotected.
bool foreignHoldsLater(const CommandPair& earlier, const CommandPair& later) {
  return isApplied(earlier) && isApplied(later) && occursUnprotected(later.english, earlier.foreign);
}

}  // namespace

bool isApplied(const CommandPair& pair) {
  return !pair.foreign.empty() && entryApplies(pair.english, pair.foreign);
}

bool protectedInside(std::string_view english, std::string_view word) {
  const GuardRow* row = guardRowFor(english);
  if (row == nullptr || english.empty()) {
    return false;
  }
  bool found = false;
  for (std::size_t at = word.find(english); at != npos; at = word.find(english, at + 1)) {
    found = true;
    const std::string_view before = word.substr(0, at);
    const std::string rest(word.substr(at + english.size()));
    for (const std::string_view follower : kCommandFollowers) {
      if (!rowProtects(*row, before, rest + std::string(follower))) {
        return false;
      }
    }
  }
  return found;
}

bool orderHarms(const CommandPair& earlier, const CommandPair& later) {
  return englishInsideLater(earlier, later) || foreignHoldsLater(earlier, later);
}

std::vector<TableFinding> findTableHazards(const CommandTable& table) {
  std::vector<TableFinding> findings;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& earlier = table[i];
    const std::string a = entryNumber(i);
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& later = table[j];
      const std::string b = entryNumber(j);
      if (!earlier.english.empty() && earlier.english == later.english) {
        findings.push_back(
            {i + 1, j + 1, joined({"entries ", a, " and ", b, ": the same English word ", quoted(earlier.english)})});
      } else if (englishInsideLater(earlier, later)) {
        findings.push_back({i + 1, j + 1,
                            joined({"entries ", a, " and ", b, ": ", quoted(earlier.english), " (entry ", a,
                                    ") occurs inside the later ", quoted(later.english), " (entry ", b,
                                    "), which it would change first"})});
      } else if (insideKeptWord(earlier, later)) {
        findings.push_back(keptWordFinding(i, earlier, j, later));
      } else if (insideKeptWord(later, earlier)) {
        findings.push_back(keptWordFinding(j, later, i, earlier));
      }
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const CommandPair& earlier = table[i];
    const std::string a = entryNumber(i);
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const CommandPair& later = table[j];
      if (foreignHoldsLater(earlier, later)) {
        const std::string b = entryNumber(j);
        findings.push_back({i + 1, j + 1,
                            joined({"entries ", a, " and ", b, ": the foreign word ", quoted(earlier.foreign),
                                    " (entry ", a, ") contains the later English word ", quoted(later.english),
                                    " (entry ", b, "), which would change it again"})});
      }
    }
  }
  return findings;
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
    std::string message = recordName(record) + ": " + quoted(word) + " holds ";
    message += nul ? "a NUL byte (does its length, " + std::to_string(word.size()) + ", run into the record's padding?)"
                   : "the control byte " + escapeWord(std::string_view(&*control, 1));
    message += english ? "; it never matches a command of a program"
                       : "; the converter would write it into converted programs";
    findings.push_back({entry, 0, std::move(message)});
  }
  return findings;
}

}  // namespace wordswap
