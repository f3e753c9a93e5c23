// Fuzz target: any sequence of keys through the line editor; the answer
// stays within 255 characters, the cursor within the text, and a refused key
// changes nothing.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "runtime/line_editor.h"

namespace {

using wordswap::AnswerLine;
using wordswap::Key;
using wordswap::KeyOutcome;

void checkLine(const AnswerLine& line) {
  FUZZ_CHECK(line.text.size() <= wordswap::kMaxAnswerLength);
  FUZZ_CHECK(line.cursor <= line.text.size());
}

void applyChecked(AnswerLine& line, Key key) {
  const AnswerLine before = line;
  const KeyOutcome outcome = wordswap::applyKey(line, key);
  checkLine(line);
  if (outcome == KeyOutcome::Beep || outcome == KeyOutcome::ToggleLabels ||
      outcome == KeyOutcome::Enter || outcome == KeyOutcome::Break ||
      outcome == KeyOutcome::Ignored) {
    FUZZ_CHECK(line.text == before.text);
    FUZZ_CHECK(line.cursor == before.cursor);
  }
}

}  // namespace

// Each byte is a key; 0xFF followed by a byte n is the key 0x100 + n, which
// covers the keys above the character range and some unknown ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnswerLine line;
  for (std::size_t i = 0; i < size; ++i) {
    Key key = data[i];
    if (data[i] == 0xFF && i + 1 < size) {
      key = 0x100 + data[++i];
    }
    applyChecked(line, key);
  }
  return 0;
}
