// Placeholder until the terminal support lands: detection only.
#include "runtime/terminal.h"

#include <unistd.h>

namespace wordswap {

bool inputIsTerminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }
bool outputIsTerminal() noexcept { return ::isatty(STDOUT_FILENO) == 1; }
bool bothStreamsAreTerminals() noexcept { return inputIsTerminal() && outputIsTerminal(); }

void pauseBeforeKeyWait() noexcept {}
void discardTypeAhead() noexcept {}
void waitForOneKey() noexcept {}
void restoreTerminal() noexcept {}

}  // namespace wordswap
