// Placeholder until the line editor lands: characters are appended, CR ends.
#include "runtime/line_editor.h"

namespace wordswap {

KeyOutcome applyKey(AnswerLine& line, Key key) {
  if (key == '\r') {
    return KeyOutcome::Enter;
  }
  if (key == 3 || key == key::Break) {
    return KeyOutcome::Break;
  }
  if (key < 0x100 && line.text.size() < kMaxAnswerLength) {
    line.text.push_back(static_cast<char>(key));
    line.cursor = line.text.size();
    return KeyOutcome::Edited;
  }
  return KeyOutcome::Beep;
}

}  // namespace wordswap
