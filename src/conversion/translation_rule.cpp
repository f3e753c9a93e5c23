// The translation rule as code: the twelve guard rows, which entries apply, and each entry applied as the rule reads.
#include "conversion/translation_rule.h"

#include <algorithm>
#include <limits>

namespace wordswap {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// In these literals "\\" is one backslash character: rows 1, 8 and 10
// protect the cos of cosh(, cosh\ (an inverse, cosh\^-1\) and cos\^;
// rows 2, 9 and 11 the cosh of cosh\^-1\(.
constexpr std::array<GuardRow, 12> kGuardRows{{
    {1, "cos", {"\\^", "h(", "h\\"}, ""},
    {2, "cosh", {"\\", "", ""}, ""},
    {3, "Cycle", {"P", "", ""}, ""},
    {4, "Disp", {"G", "H", "T"}, ""},
    {5, "Line", {"H", "T", "V"}, ""},
    {6, "rand", {"M", "N", "P"}, ""},
    {7, "Send", {"Ca", "Ch", ""}, ""},
    {8, "sin", {"\\^", "h(", "h\\"}, ""},
    {9, "sinh", {"\\", "", ""}, ""},
    {10, "tan", {"\\^", "h(", "h\\"}, ""},
    {11, "tanh", {"\\", "", ""}, ""},
    {12, "Text", {"", "", ""}, "Pxl"},
}};

// The most bytes a row looks at after an occurrence, and before it.
constexpr std::size_t kMostLookedAfter = [] {
  std::size_t most = 0;
  for (const GuardRow& row : kGuardRows) most = std::max(most, bytesLookedAfter(row));
  return most;
}();
constexpr std::size_t kMostLookedBefore = [] {
  std::size_t most = 0;
  for (const GuardRow& row : kGuardRows) most = std::max(most, bytesLookedBefore(row));
  return most;
}();

// Whether `text` starts with `piece`, which is not empty. The pieces are a
// few bytes long: compared in place, without a call (with string_view's
// starts_with and ends_with, lines packed with one word take 9% more
// instructions; callgrind, 2026-12-26).
bool startsWith(std::string_view text, std::string_view piece) {
  if (piece.empty() || text.size() < piece.size()) return false;
  for (std::size_t k = 0; k < piece.size(); ++k) {
    if (text[k] != piece[k]) return false;
  }
  return true;
}

// Whether the row protects the occurrence at `at` of the working line in
// `line`: the bytes it looks at are copied out, wherever the gap lies.
bool protectedInBuffer(const GuardRow& row, const GapBuffer& line, std::size_t at) {
  char before[kMostLookedBefore];
  char after[kMostLookedAfter];
  const std::size_t beforeCount = std::min(at, kMostLookedBefore);
  for (std::size_t k = 0; k < beforeCount; ++k) before[k] = line.at(at - beforeCount + k);
  const std::size_t end = at + row.english.size();
  const std::size_t afterCount = std::min(line.size() - end, kMostLookedAfter);
  for (std::size_t k = 0; k < afterCount; ++k) after[k] = line.at(end + k);
  return rowProtects(row, {before, beforeCount}, {after, afterCount});
}

}  // namespace

std::size_t leftmostUnprotected(const Entry& entry, const GapBuffer& line) {
  for (std::size_t from = 0;; ++from) {
    from = line.findAfterGap(entry.english, from);
    if (from == npos) return npos;
    const std::size_t at = line.gapStart() + from;
    if (entry.guard == nullptr || !protectedInBuffer(*entry.guard, line, at)) return at;
  }
}

std::span<const GuardRow> guardRows() { return kGuardRows; }

bool rowProtects(const GuardRow& row, std::string_view before, std::string_view after) {
  for (const std::string_view piece : row.followedBy) {
    if (startsWith(after, piece)) return true;
  }
  const std::string_view preceding = row.precededBy;
  return !preceding.empty() && before.size() >= preceding.size() &&
         startsWith(before.substr(before.size() - preceding.size()), preceding);
}

const GuardRow* guardRowFor(std::string_view english) {
  for (const GuardRow& row : kGuardRows) {
    if (row.english == english) return &row;
  }
  return nullptr;
}

std::vector<Entry> entriesThatApply(const CommandTable& table, std::string& words) {
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (const CommandPair& pair : table) {
    if (!entryApplies(pair.english, pair.foreign)) continue;
    ++count;
    bytes += pair.english.size() + pair.foreign.size();
  }
  words.clear();
  words.reserve(bytes);  // never moved while the views are taken
  std::vector<Entry> entries;
  entries.reserve(count);
  for (const CommandPair& pair : table) {
    if (!entryApplies(pair.english, pair.foreign)) continue;
    Entry entry;
    entry.english = std::string_view(words.data() + words.size(), pair.english.size());
    words += pair.english;
    entry.foreign = std::string_view(words.data() + words.size(), pair.foreign.size());
    words += pair.foreign;
    entry.guard = guardRowFor(entry.english);
    entry.replacesOnce = entry.foreign.find(entry.english) != npos;
    entries.push_back(entry);
  }
  return entries;
}

// The gap is kept where the search for the next occurrence starts.
std::size_t applyEntry(const Entry& entry, GapBuffer& line) {
  return applyEntry(entry, line, [](std::size_t, const GapBuffer&) { return true; });
}

std::string applyEntries(std::string_view line, std::span<const Entry> entries) {
  return *applyEntriesWithin(line, entries, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> applyEntriesWithin(std::string_view line, std::span<const Entry> entries,
                                              std::size_t most) {
  GapBuffer working;
  working.load(line);
  for (const Entry& entry : entries) {
    applyEntry(entry, working);
    if (working.size() > most) return std::nullopt;
  }
  std::string translated;
  working.copyTo(translated);
  return translated;
}

std::string translateLine(std::string_view line, const CommandTable& table) {
  std::string words;
  const std::vector<Entry> entries = entriesThatApply(table, words);
  return applyEntries(line, entries);
}

}  // namespace wordswap
