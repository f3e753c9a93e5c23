// Placeholder until the terminal support lands: detection, and keys read
// as plain bytes with nothing shown.
#include "runtime/terminal.h"

#include <unistd.h>

#include "runtime/run_error.h"

namespace wordswap {

bool inputIsTerminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }
bool outputIsTerminal() noexcept { return ::isatty(STDOUT_FILENO) == 1; }
bool bothStreamsAreTerminals() noexcept { return inputIsTerminal() && outputIsTerminal(); }

void pauseBeforeKeyWait() noexcept {}
void discardTypeAhead() noexcept {}
void waitForOneKey() noexcept {}
bool answerIsShown() noexcept { return false; }
void beginAnswerDisplay(int) {}
Key readTerminalKey() {
  unsigned char byte = 0;
  if (::read(STDIN_FILENO, &byte, 1) != 1) {
    throw RunError(err::InputPastEndOfFile);
  }
  return byte;
}
void showAnswer(const AnswerLine&) {}
void answerBeep() {}
void toggleFunctionKeyLabels() {}
void endAnswerDisplay(const AnswerLine&) {}

void restoreTerminal() noexcept {}

}  // namespace wordswap
