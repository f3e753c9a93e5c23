#include "runtime/console/console_input.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

#include "runtime/console/answer_reading.h"
#include "runtime/console/break_signal.h"
#include "runtime/console/console_output.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/terminal.h"
#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// Redirected standard input, taken byte by byte as keys. A carriage return
// is Enter; a line feed right after one is dropped, any other line feed is
// Enter too. Whether the last byte was a carriage return carries over from
// one answer to the next, so "CR LF" ends one answer, not two.
//
// Each byte is read on its own: the answers are a few bytes, and whatever
// follows them in a pipe or a file is left to the next command that reads
// the same standard input.
struct RedirectedInput {
  bool afterCarriageReturn = false;
};
RedirectedInput redirected;

// The next byte; key::Break when SIGINT comes while it is waited for.
Key readRedirectedByte() {
  for (;;) {
    if (breakSignalled()) {
      return key::Break;
    }
    if (waitForInput(STDIN_FILENO, -1) == WaitResult::Interrupted) {
      continue;
    }
    unsigned char byte = 0;
    const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // A closed standard input has no input left, like one at its end.
    if (count == 0 || (count < 0 && errno == EBADF)) {
      throw RunError(err::InputPastEndOfFile);
    }
    if (count < 0) {
      throw RunError(err::DeviceIoError);
    }
    return byte;
  }
}

Key readRedirectedKey() {
  for (;;) {
    const Key byte = readRedirectedByte();
    if (byte == key::Break) {
      return byte;
    }
    const bool followsCarriageReturn = redirected.afterCarriageReturn;
    redirected.afterCarriageReturn = byte == '\r';
    if (byte != '\n') {
      return byte;
    }
    if (!followsCarriageReturn) {
      return '\r';
    }
  }
}

// The key source: the keyboard, or redirected standard input.
Key nextKey() {
  const Key key = breakSignalled()     ? key::Break
                  : inputIsTerminal() ? readTerminalKey()
                                      : readRedirectedKey();
  return breakSignalled() ? key::Break : key;
}

// The display: what a key's outcome shows, when the answer is shown at all.
void showOutcome(const AnswerLine& line, KeyOutcome outcome) {
  switch (outcome) {
    case KeyOutcome::Edited:
      showAnswer(line);
      break;
    case KeyOutcome::Beep:
      answerBeep();
      break;
    case KeyOutcome::ToggleLabels:
      toggleFunctionKeyLabels();
      break;
    case KeyOutcome::Ignored:
    case KeyOutcome::Enter:
    case KeyOutcome::Break:
      break;
  }
}

// Reads one answer line, edited key by key, until Enter; the break key ends
// the run here.
std::string readAnswerLine() {
  AnswerLine line;
  beginAnswerDisplay(outputColumn());
  try {
    for (;;) {
      const KeyOutcome outcome = applyKey(line, nextKey());
      if (outcome == KeyOutcome::Enter || outcome == KeyOutcome::Break) {
        endAnswerDisplay(line);
        if (outcome == KeyOutcome::Break) {
          breakProgram();
        }
        return std::move(line.text);
      }
      if (outcome == KeyOutcome::Beep && !outputIsTerminal()) {
        outputBeep();  // redirected output gets the beep where it happens
      }
      if (answerIsShown()) {
        showOutcome(line, outcome);
      }
    }
  } catch (const RunError&) {
    endAnswerDisplay(line);
    throw;
  }
}

// The prompt, the answer line, and the line break after it. Redirected
// output gets the answer only once it is complete.
std::string askLine(std::string_view prompt) {
  const BreakSignalWhileReading breakSignal;
  outputText(prompt);
  std::string answer = readAnswerLine();
  if (!outputIsTerminal()) {
    outputText(answer);
  }
  outputLineBreak();
  return answer;
}

// After an answer that could not be taken: a blank line, the message if
// there is one, and "Redo from start".
void redoFromStart(int message) {
  outputLineBreak();
  if (message != 0) {
    outputText(errorText(message));
    outputLineBreak();
  }
  outputText("Redo from start");
  outputLineBreak();
}

}  // namespace

std::string askText(std::string_view prompt) {
  for (;;) {
    if (std::optional<std::string> value = readTextAnswer(askLine(prompt))) {
      return std::move(*value);
    }
    redoFromStart(0);
  }
}

float askNumber(std::string_view prompt) {
  for (;;) {
    const NumberAnswer answer = readNumberAnswer(askLine(prompt));
    if (answer.verdict == NumberVerdict::Accepted) {
      return answer.value;
    }
    redoFromStart(answer.verdict == NumberVerdict::Message ? answer.message : 0);
  }
}

}  // namespace wordswap
