// The terminal side of the console: detection of the two standard streams,
// keys read in raw mode and decoded, the answer drawn while it is typed, the
// function-key label row, and the key wait.
#include "runtime/console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/console/answer_screen.h"
#include "runtime/console/break_signal.h"
#include "runtime/console/console_output.h"
#include "runtime/console/key_decoder.h"
#include "runtime/console/raw_mode.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

constexpr int kDefaultScreenRows = 25;

// Bytes read from the keyboard that are not yet a key: the start of an
// escape sequence. The keyboard is read a byte at a time, so that keys typed
// ahead stay queued in the terminal for the next question, or for the shell
// after the run.
std::string pendingBytes;

// Where an answer is shown: standard output when it is the terminal,
// otherwise the controlling terminal (opened once; -1 when there is none).
int displayFd() noexcept {
  if (outputIsTerminal()) {
    return STDOUT_FILENO;
  }
  static const int controllingTerminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return controllingTerminal;
}

// Writes the bytes to the display, waiting while a descriptor that does not
// block is full; a terminal that cannot be written to shows nothing more.
void writeToDisplay(int fd, std::string_view bytes) noexcept {
  if (fd < 0) {
    return;
  }
  std::size_t written = 0;
  while (writeAll(fd, bytes, &written) == EAGAIN) {
    bytes.remove_prefix(written);
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, -1);
  }
}

int screenRows(int fd) noexcept {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row >= 2) {
    return size.ws_row;
  }
  return kDefaultScreenRows;
}

// The answer being shown, from beginAnswerDisplay to endAnswerDisplay.
struct AnswerDisplay {
  bool active = false;
  int fd = -1;
  AnswerScreen screen;
  int labelRows = 0;  // the screen height the label row was drawn for; 0: hidden
};
AnswerDisplay display;

void hideLabels() {
  if (display.labelRows != 0) {
    writeToDisplay(display.fd, hideLabelRow(display.labelRows));
    setScreenRestore(-1, {});
    display.labelRows = 0;
  }
}

// Leaves the cursor right after the answer, the label row hidden and the
// keyboard out of raw mode.
void finishDisplay() {
  if (!display.active) {
    return;
  }
  display.active = false;
  hideLabels();
  const AnswerEnd end = finishAnswer(display.screen);
  std::string bytes = end.bytes;
  if (display.fd == STDOUT_FILENO) {
    noteOutputColumn(end.column);
  } else {
    // Standard output is redirected: only the answer's line break is shown.
    bytes += "\r\n";
  }
  writeToDisplay(display.fd, bytes);
  leaveRawMode();
}

enum class ReadResult { Key, Interrupted, EndOfInput, Failed };

// Reads one key from the keyboard: blocks for its first byte, then waits up
// to kEscapeSequenceTimeout for each further byte of an escape sequence. A
// signal handler that interrupts the wait ends it: the console's SIGINT
// while a question is asked (the handler of the ending signals never
// returns).
ReadResult readKey(Key& key) noexcept {
  bool moreMayCome = true;
  for (;;) {
    if (!pendingBytes.empty()) {
      const DecodedKey decoded = decodeKey(pendingBytes, moreMayCome);
      if (!decoded.needMore) {
        key = decoded.key;
        pendingBytes.erase(0, decoded.length);
        return ReadResult::Key;
      }
      const WaitResult waited = waitForInput(STDIN_FILENO, static_cast<int>(kEscapeSequenceTimeout.count()));
      if (waited == WaitResult::TimedOut) {
        moreMayCome = false;
        continue;
      }
      if (waited == WaitResult::Interrupted) {
        return ReadResult::Interrupted;
      }
    } else if (waitForInput(STDIN_FILENO, -1) == WaitResult::Interrupted) {
      return ReadResult::Interrupted;
    }
    char byte = 0;
    const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
    if (count > 0) {
      pendingBytes += byte;
      moreMayCome = true;
    } else if (count < 0 && errno == EINTR) {
      return ReadResult::Interrupted;
    } else if (count < 0 && errno == EAGAIN) {
      continue;  // waited for again
    } else if (!pendingBytes.empty()) {
      moreMayCome = false;  // decide what has come
    } else {
      return count == 0 ? ReadResult::EndOfInput : ReadResult::Failed;
    }
  }
}

}  // namespace

bool inputIsTerminal() noexcept {
  static const bool terminal = ::isatty(STDIN_FILENO) == 1;
  return terminal;
}
bool outputIsTerminal() noexcept {
  static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  return terminal;
}
bool bothStreamsAreTerminals() noexcept { return inputIsTerminal() && outputIsTerminal(); }

void pauseBeforeKeyWait() noexcept {
  // Keys typed during the pause are not echoed; the key wait drops them.
  enterRawMode(STDIN_FILENO);
  timespec pause{0, static_cast<long>(std::chrono::nanoseconds(kKeyWaitPause).count())};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

void discardTypeAhead() noexcept {
  pendingBytes.clear();
  if (inputIsTerminal()) {
    ::tcflush(STDIN_FILENO, TCIFLUSH);
  }
}

void waitForOneKey() noexcept {
  if (!inputIsTerminal()) {
    return;
  }
  const RawModeScope raw(STDIN_FILENO);
  Key key = 0;
  readKey(key);
}

bool answerIsShown() noexcept { return (inputIsTerminal() || outputIsTerminal()) && displayFd() >= 0; }

void beginAnswerDisplay(int promptColumn) {
  finishDisplay();
  if (!answerIsShown()) {
    return;
  }
  display.active = true;
  display.fd = displayFd();
  // On the controlling terminal only the answers are shown, each on a line
  // of its own.
  int column = display.fd == STDOUT_FILENO ? promptColumn : 0;
  if (column >= kLineWidth) {
    // The prompt filled its line: the answer starts on the next one.
    writeToDisplay(display.fd, "\r\n");
    column = 0;
  }
  display.screen = AnswerScreen{column, {}, 0};
  if (inputIsTerminal()) {
    enterRawMode(STDIN_FILENO);
  }
}

Key readTerminalKey() {
  enterRawMode(STDIN_FILENO);
  Key key = 0;
  switch (readKey(key)) {
    case ReadResult::Key:
      return key;
    case ReadResult::Interrupted:
      // SIGINT while a question is asked: the break key.
      return key::Break;
    case ReadResult::EndOfInput:
      finishDisplay();
      leaveRawMode();
      throw RunError(err::InputPastEndOfFile);
    case ReadResult::Failed:
      break;
  }
  finishDisplay();
  leaveRawMode();
  throw RunError(err::DeviceIoError);
}

void showAnswer(const AnswerLine& line) {
  if (display.active) {
    writeToDisplay(display.fd, redrawAnswer(display.screen, line));
  }
}

void answerBeep() {
  if (answerIsShown()) {
    writeToDisplay(displayFd(), "\a");
  }
}

void toggleFunctionKeyLabels() {
  if (!display.active) {
    return;
  }
  if (display.labelRows != 0) {
    hideLabels();
    return;
  }
  const int rows = screenRows(display.fd);
  writeToDisplay(display.fd, showLabelRow(display.screen, rows));
  display.labelRows = rows;
  setScreenRestore(display.fd, hideLabelRow(rows));
}

void endAnswerDisplay(const AnswerLine& line) {
  if (display.active) {
    writeToDisplay(display.fd, redrawAnswer(display.screen, line));
  }
  finishDisplay();
  leaveRawMode();
}

void restoreTerminal() noexcept { restoreTerminalState(); }

}  // namespace wordswap
