// Fuzz target: any bytes through the terminal's key decoder into the line
// editor; the answer stays within 255 characters, the cursor within the
// text, and a refused key changes nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "runtime/console/key_decoder.h"
#include "runtime/console/line_editor.h"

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

// The bytes as a terminal sends them, read one at a time as the terminal
// reader does: a key is taken as soon as the bytes so far decide it, and a
// sequence still open at the end is decided as after the timeout. Read the
// same bytes all at once, the decoder must give the same keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::vector<Key> streamed;
  std::string pending;
  const auto take = [&](bool moreMayCome) {
    while (!pending.empty()) {
      const wordswap::DecodedKey decoded = wordswap::decodeKey(pending, moreMayCome);
      if (decoded.needMore) {
        FUZZ_CHECK(moreMayCome);
        FUZZ_CHECK(pending.size() <= wordswap::kMaxKeySequenceLength);  // one more for an Alt (Esc) prefix
        return;
      }
      FUZZ_CHECK(decoded.length >= 1 && decoded.length <= pending.size());
      FUZZ_CHECK(decoded.key >= 0 && decoded.key <= wordswap::key::Unknown);
      streamed.push_back(decoded.key);
      pending.erase(0, decoded.length);
    }
  };
  for (const char byte : bytes) {
    pending += byte;
    take(true);
  }
  take(false);

  std::vector<Key> whole;
  for (std::string_view rest = bytes; !rest.empty();) {
    wordswap::DecodedKey decoded = wordswap::decodeKey(rest, true);
    if (decoded.needMore) decoded = wordswap::decodeKey(rest, false);
    FUZZ_CHECK(!decoded.needMore);
    FUZZ_CHECK(decoded.length >= 1 && decoded.length <= rest.size());
    whole.push_back(decoded.key);
    rest.remove_prefix(decoded.length);
  }
  FUZZ_CHECK(whole == streamed);

  AnswerLine line;
  for (const Key key : streamed) applyChecked(line, key);
  return 0;
}
