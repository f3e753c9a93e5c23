// The input of a translator's fuzz target read as a line and a table: a separator byte, then the line and the words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/command_table.h"

namespace wordswap::fuzzing {

struct LineAndTable {
  std::string line;
  CommandTable table{};
};

// The first byte is a separator; the rest, split at it, is the line and
// then pairs of English and foreign words for entries 1, 2, ... in order
// (words cut to 126 bytes, at most 273 entries; the others stay empty).
// `size` is at least 1.
inline LineAndTable readLineAndTable(const std::uint8_t* data, std::size_t size) {
  const char separator = static_cast<char>(data[0]);
  std::vector<std::string_view> fields;
  for (std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);;) {
    const std::size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  LineAndTable read;
  read.line = std::string(fields[0]);
  for (std::size_t n = 0; n < kCommandCount && 2 * n + 1 < fields.size(); ++n) {
    read.table[n].english = std::string(fields[2 * n + 1].substr(0, kMaxWordLength));
    if (2 * n + 2 < fields.size()) read.table[n].foreign = std::string(fields[2 * n + 2].substr(0, kMaxWordLength));
  }
  return read;
}

}  // namespace wordswap::fuzzing
