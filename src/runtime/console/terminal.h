// The terminal side of the console: which standard streams are terminals, raw key input, the key wait, restoring the terminal.
#pragma once

#include <chrono>

#include "runtime/console/line_editor.h"

namespace wordswap {

// Whether standard input and standard output are each a terminal, found
// once at start.
bool inputIsTerminal() noexcept;
bool outputIsTerminal() noexcept;
bool bothStreamsAreTerminals() noexcept;

// The key wait's pieces (used only when both streams are the terminal):
// a short pause, dropping keys typed ahead, and one key read without echo
// (an escape sequence is one key). Keys typed during the pause are not
// echoed.
inline constexpr std::chrono::milliseconds kKeyWaitPause{300};
void pauseBeforeKeyWait() noexcept;
void discardTypeAhead() noexcept;
void waitForOneKey() noexcept;

// Showing an answer while it is typed, and reading keys from the keyboard.
// An answer is shown whenever standard input or standard output is a
// terminal: on standard output when that is the terminal, otherwise on the
// controlling terminal. The question calls these in this order:
// beginAnswerDisplay, then per key readTerminalKey (only when standard input
// is a terminal) and showAnswer / answerBeep / toggleFunctionKeyLabels as
// the key's outcome says, then endAnswerDisplay.
bool answerIsShown() noexcept;
// The prompt has just been written; the answer starts at this column.
void beginAnswerDisplay(int promptColumn);
// The next key typed at the keyboard, in raw mode.
Key readTerminalKey();
// Draws the answer and puts the cursor where the editing cursor is.
void showAnswer(const AnswerLine& line);
void answerBeep();
void toggleFunctionKeyLabels();
// Leaves the cursor right after the answer and the keyboard out of raw mode.
void endAnswerDisplay(const AnswerLine& line);

// Puts the terminal back the way the run found it; safe to call at any time,
// more than once, and from a signal handler.
void restoreTerminal() noexcept;

}  // namespace wordswap
