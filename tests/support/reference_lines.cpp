/*
 * Splits the bytes in one forward pass; a last line without an ending still counts, while an
 * ending at the very end adds no empty line after it.
 */
#include "support/reference_lines.h"

namespace wordswap::testing {

std::vector<std::string> referenceLines(std::string_view bytes) {
  // Without a Ctrl-Z, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string line;
    while (pos < bytes.size()) {
      const char c = bytes[pos++];
      if (c == '\0') continue;
      if (c == '\r') {
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        break;
      }
      if (c == '\n') break;
      line += c;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace wordswap::testing
