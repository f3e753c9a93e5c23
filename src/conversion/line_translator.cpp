// Placeholder until the line translator lands: lines pass unchanged.
#include "conversion/line_translator.h"

namespace wordswap {

std::string translateLine(std::string_view line, const CommandTable&) { return std::string(line); }

bool guardSuppresses(std::string_view, std::string_view) { return false; }

}  // namespace wordswap
