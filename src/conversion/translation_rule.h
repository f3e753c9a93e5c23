// The translation rule: which entries apply, the twelve guard rows, and translateLine as the rule reads.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/gap_buffer.h"
#include "tables/command_table.h"

namespace wordswap {

// What a body line becomes, in full (the rule's code is translation_rule.cpp,
// the twelve guard rows among it, and applyEntry's loop below):
//
// Every entry E to F of the table whose two words differ (and whose
// English word is not empty) is applied to the working line in table
// order. An entry finds the leftmost occurrence of E that its guard row
// does not protect, replaces it by F, and searches again from the start of
// the rebuilt line, so that an occurrence that F forms with its neighbours
// is replaced as well; the entry is finished when no unprotected
// occurrence is left. Later entries see the line as earlier ones left it.
//
// An entry whose foreign word holds its English word ("Text" to "Texto")
// replaces each occurrence once: its search goes on after the foreign word
// it put in, where it would otherwise find its English word again and
// again. So does any entry from its replacementBound(line size)-th
// replacement on, a bound that no real table comes near. Both make every
// line end.

// A guard row keeps an occurrence of its English word in English where
// that occurrence starts a longer command: the occurrence is protected
// when the line right after it starts with one of `followedBy`, or the
// line right before it ends with `precededBy` (the Text of PxlText).
struct GuardRow {
  int number;  // 1 to 12
  std::string_view english;
  std::array<std::string_view, 3> followedBy;  // unused slots are empty
  std::string_view precededBy;                 // empty for a row that looks only ahead
};

// How many bytes a row looks at after an occurrence, and before it.
constexpr std::size_t bytesLookedAfter(const GuardRow& row) {
  std::size_t most = 0;
  for (const std::string_view piece : row.followedBy) most = piece.size() > most ? piece.size() : most;
  return most;
}
constexpr std::size_t bytesLookedBefore(const GuardRow& row) { return row.precededBy.size(); }

// The twelve rows, numbered 1 to 12 (translation_rule.cpp).
std::span<const GuardRow> guardRows();

// The row of the English word `english`, or nullptr: a word has one row at most.
const GuardRow* guardRowFor(std::string_view english);

// Whether `row` protects an occurrence of its word that has `before` right
// before it and `after` right after it (as much of the line as there is;
// only the last and first few bytes are looked at).
bool rowProtects(const GuardRow& row, std::string_view before, std::string_view after);

// Whether an entry can change a line at all.
inline bool entryApplies(std::string_view english, std::string_view foreign) {
  return !english.empty() && english != foreign;
}

// An entry that applies, with what the rule needs to know of it.
struct Entry {
  std::string_view english;
  std::string_view foreign;
  const GuardRow* guard = nullptr;  // its guard row, if it has one
  bool replacesOnce = false;        // the foreign word holds the English word
};

// The entries of `table` that apply, in table order, their words copied one
// after another into `words`, which must outlive them.
std::vector<Entry> entriesThatApply(const CommandTable& table, std::string& words);

// From this many replacements on, an entry replaces each occurrence once.
inline std::size_t replacementBound(std::size_t lineSize) { return 32 * (lineSize + 64); }

// Where the leftmost occurrence of the entry's English word lies, from the
// gap on, that its guard row does not protect; npos when there is none.
std::size_t leftmostUnprotected(const Entry& entry, const GapBuffer& line);

// Applies one entry to the working line held in `line`; how many
// replacements it made.
std::size_t applyEntry(const Entry& entry, GapBuffer& line);

// The same, asking after each replacement `mayHaveFormed(at, line)`
// whether the foreign word put in at `at` (the gap right after it) may have
// formed an occurrence of a word, of the entry or a later one, with the
// bytes beside it. Where it says no, the search goes on from the gap: that
// gives the same result, as no new occurrence of the entry's word can start
// before it. The rule itself says yes to every replacement.
template <class MayHaveFormed>
std::size_t applyEntry(const Entry& entry, GapBuffer& line, MayHaveFormed&& mayHaveFormed) {
  std::size_t replacements = 0;
  const std::size_t length = entry.english.size();
  const std::size_t bound = replacementBound(line.size());
  bool onward = entry.replacesOnce;
  line.moveGapTo(0);
  for (;;) {
    const std::size_t at = leftmostUnprotected(entry, line);
    if (at == std::string_view::npos) return replacements;
    line.moveGapTo(at);
    line.replaceAtGap(length, entry.foreign);  // the gap is now right after the foreign word
    ++replacements;
    onward = onward || replacements >= bound;
    // The search starts again from the start of the line, which is the
    // same as from the first place where the replacement can have formed
    // an occurrence: the line before that place is as it was, and every
    // occurrence there is protected and stays so, since no row's piece
    // holds the first byte of its word (so a protected occurrence's bytes
    // looked at never reach the next occurrence).
    if (mayHaveFormed(at, std::as_const(line)) && !onward) line.moveGapTo(at + 1 >= length ? at + 1 - length : 0);
  }
}

// The working line after `entries`, applied in their order to `line`.
std::string applyEntries(std::string_view line, std::span<const Entry> entries);

// The same, or nothing once the line has grown past `most` bytes after an
// entry: entries that each multiply what earlier ones put in (D to DDDD,
// then DD to DDDDDD, ...) make a line of one word grow without bound, and
// a look at such a table must end.
std::optional<std::string> applyEntriesWithin(std::string_view line, std::span<const Entry> entries,
                                              std::size_t most);

// The line translated with the table.
std::string translateLine(std::string_view line, const CommandTable& table);

}  // namespace wordswap
