// What a conversion did to a whole program, for the page to show: where replacements put words in, and where guard rows
// kept English words, as places in the converted bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/word_rule.h"
#include "tables/command_table.h"

namespace wordswap::page {

// The marks of a converted program, in the order of their places, none
// overlapping another. `spans` holds three numbers a mark: its start and
// end in the converted bytes, and 0 for a replaced span or, for a kept
// word, 1 plus the number of its reason; each kept word has a reason of
// its own.
struct ProgramMarks {
  std::vector<std::uint32_t> spans;
  std::vector<std::string> reasons;

  std::size_t kept() const noexcept { return reasons.size(); }
  std::size_t replaced() const noexcept { return spans.size() / 3 - kept(); }
};

// The marks of `converted`, the bytes that convertProgram made of `program`
// with `table` and `rule` (`stopped` when a stop marker ended it): each
// body line, read by the program's line rules (ProgramLines), traced by
// the rule (translation_trace.h; the whole-words rule's replacements as
// its lookup gives them, one after another).
ProgramMarks marksOfProgram(const CommandTable& table, std::string_view program, std::string_view converted,
                            bool stopped, WordRule rule);

// "83 words replaced, 2 kept by guard rows"; with `guardRows` false (the
// whole-words rule, which has none) the replacements alone.
std::string countLine(const ProgramMarks& marks, bool guardRows);

}  // namespace wordswap::page
