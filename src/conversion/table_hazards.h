// What in a language table would damage the programs converted with it, as the translation rule reads the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap {

// A problem that the converter does not refuse but that converted programs
// suffer from. It concerns one entry or two (numbers from 1; `other` is 0
// for one), so that the lines of a table text can be named; the message
// names the entries and their words and, for a hazard, ends with a line of
// one command word that the table harms and what the conversion makes of
// it (`: ":EndIf" becomes ":EndSI"`; of a converted line over 200 bytes,
// its first 200 and its size).
// The most bytes a finding's line is converted to before the check gives
// up on it, the finding saying only that it "becomes more than 4096
// bytes": entries that multiply what earlier ones put in make a line of
// one word grow from entry to entry without bound. A command word of a
// real table becomes a few dozen bytes.
inline constexpr std::size_t kMostBytesConverted = 4096;

struct TableFinding {
  std::size_t entry = 0;
  std::size_t other = 0;
  std::string message;    // e.g. "entries 30 and 40: ..."
  std::string example;    // for a hazard, that line, e.g. ":EndIf"
  std::string converted;  // and what the table makes of it, e.g. ":EndSI"; empty where
                          // that grows past kMostBytesConverted, as the message says
};

// Whether the converter applies an entry (entryApplies) of a table it
// takes: both words present and different. An empty word is a damaged
// record, for which the converter refuses the table.
bool isApplied(const CommandPair& pair);

// Whether every occurrence of `english` inside the longer `word` is one
// that the guard row of `english` protects where `word` stands in a
// program: after a separator, and followed by its call's "(" or its
// inverse's "\^-1\(" where `word` is a function whose guard row knows its
// inverse (cos, cosh, sin, sinh, tan, tanh), by a separator that no row
// looks at (":", " ") where it is any other word. So cos is protected in
// cosh and Disp in DispG, but Line is not in PxlLine, nor cos in a command
// "xcosh". False when `english` has no guard row or does not occur in
// `word`.
bool protectedInside(std::string_view english, std::string_view word);

// Whether entry `earlier` before entry `later` in a table damages programs
// in a way that the other order avoids:
// - the earlier English word occurs inside the later one, unprotected, so
//   the earlier entry changes the later word first; or
// - the earlier foreign word holds the later English word, unprotected
//   where it stands in place of the earlier English word (as
//   protectedInside reads it, with what follows the earlier word), so the
//   later entry changes what the earlier one put in.
// An entry with an empty word (a damaged record) or with two equal words
// is never applied and changes nothing (and no order keeps an applied word
// from changing a word that such an entry keeps: see findTableHazards).
// An entry whose foreign word holds its own English word ("Text" to
// "Texto") harms nothing by it: it replaces each occurrence once.
bool orderHarms(const CommandPair& earlier, const CommandPair& later);

// The hazards of a table, one finding each, naming both words and both
// entries, with the line of one command word that shows the harm: pair by
// pair, two entries with the same English word and different foreign
// words (the first applied wins), an English word inside a later one, and
// an English word inside a word that stays as it is, kept by an entry of
// two equal words or, where it starts a longer command, by its own guard
// row (in either order); then, pair by pair, a foreign word holding a
// later English word.
std::vector<TableFinding> findTableHazards(const CommandTable& table);

// Words holding a NUL or another control byte (below 32, or 127), one
// finding per word: a stored length that runs into the record's zero
// padding gives such a word, which never matches a program (English) or is
// written into every converted line (foreign).
std::vector<TableFinding> findControlBytes(const CommandTable& table);

}  // namespace wordswap
