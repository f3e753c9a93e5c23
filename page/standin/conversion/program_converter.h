// A whole program converted at once: its bytes in, the converted bytes out, with the header, the stop marker and the
// line rules. (Stands in for the library's own converter until the page is built on it.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/word_rule.h"
#include "tables/command_table.h"

namespace wordswap {

struct ConversionChoice {
  WordRule rule = WordRule::Table;
};

// The converted program: its five header lines as they are, its body lines
// translated, each line ended with CR LF, up to and with a stop marker
// line. `lines` counts the lines met, the stop marker among them.
struct ConvertedProgram {
  std::string bytes;
  std::size_t lines = 0;
  bool stopped = false;
};

// Lines end at CR, LF or CR LF; a zero byte is dropped; a Ctrl-Z ends the
// program. A program of fewer than five lines gives what it has.
ConvertedProgram convertProgram(const CommandTable& table, std::string_view program, const ConversionChoice& choice = {});

}  // namespace wordswap
