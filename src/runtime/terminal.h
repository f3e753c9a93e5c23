// The terminal side of the console: which standard streams are terminals, raw key input, the key wait, restoring the terminal.
#pragma once

namespace wordswap {

// Whether standard input and standard output are each a terminal, found
// once at start.
bool inputIsTerminal() noexcept;
bool outputIsTerminal() noexcept;
bool bothStreamsAreTerminals() noexcept;

// The key wait's pieces (used only when both streams are the terminal):
// a short pause, dropping keys typed ahead, and one key read without echo.
void pauseBeforeKeyWait() noexcept;
void discardTypeAhead() noexcept;
void waitForOneKey() noexcept;

// Puts the terminal back the way the run found it; safe to call at any time,
// more than once, and from a signal handler.
void restoreTerminal() noexcept;

}  // namespace wordswap
