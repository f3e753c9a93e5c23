// The pieces of a table finding's message: a word quoted as a table text writes it, an entry's number, pieces joined.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tables/table_text.h"

namespace wordswap {

// The word in double quotes, escaped as a table text escapes it.
inline std::string quotedWord(std::string_view word) { return "\"" + escapeWord(word) + "\""; }

// The number of the entry at `index`, from 1.
inline std::string entryNumber(std::size_t index) { return std::to_string(index + 1); }

// The pieces one after another.
inline std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace wordswap
