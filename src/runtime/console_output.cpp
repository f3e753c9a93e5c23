// Placeholder until the console output lands: no column arithmetic yet.
#include "runtime/console_output.h"

#include <unistd.h>

#include <string>

namespace wordswap {
namespace {
// Bytes put out since the last line break, unless noteOutputColumn has set another value.
int column = 0;

// A write may take only part of the bytes, so the loop goes on with the rest; an error ends it
// silently.
void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}
}  // namespace

void outputText(std::string_view text) {
  writeAll(text);
  column += static_cast<int>(text.size());
}

void outputLineBreak() {
  writeAll("\r\n");
  column = 0;
}

void printLine(std::string_view text) {
  outputText(text);
  outputLineBreak();
}

// The text goes first so that the padding counts from its end; a column already on a zone boundary
// gets a whole zone of spaces.
void printZoned(std::string_view text) {
  outputText(text);
  outputText(std::string(static_cast<std::size_t>(kZoneWidth - column % kZoneWidth), ' '));
}

void printStay(std::string_view text) { outputText(text); }

int outputColumn() noexcept { return column; }
void noteOutputColumn(int newColumn) noexcept { column = newColumn; }

}  // namespace wordswap
