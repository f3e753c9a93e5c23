// Raw mode and the terminal's restore. Everything the restore touches is
// plain static data, and it uses only tcsetattr and write, so that it can
// run in a signal handler.
#include "runtime/console/raw_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "runtime/failures/ending_signals.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

termios originalSettings{};
volatile sig_atomic_t rawFd = -1;  // the terminal in raw mode, or -1

char screenRestore[64];
volatile sig_atomic_t screenRestoreLength = 0;
volatile sig_atomic_t screenRestoreFd = -1;

// Whether the restore at exit and on the ending signals is arranged. While
// a question is asked SIGINT is the break key, whose ending restores the
// terminal itself.
bool restoreArranged = false;

void setAttributes(int fd, const termios& settings) noexcept {
  while (::tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

extern "C" void restoreAtExit() { restoreTerminalState(); }

// Once per run, before the terminal is first changed.
void arrangeRestore() noexcept {
  if (restoreArranged) {
    return;
  }
  restoreArranged = true;
  std::atexit(restoreAtExit);
  runOnEndingSignal(restoreTerminalState);
}

}  // namespace

void enterRawMode(int fd) noexcept {
  if (rawFd != -1 || ::isatty(fd) != 1) {
    return;
  }
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    return;
  }
  arrangeRestore();
  originalSettings = settings;
  settings.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  rawFd = fd;
  setAttributes(fd, settings);
}

void leaveRawMode() noexcept {
  const int fd = rawFd;
  if (fd != -1) {
    setAttributes(fd, originalSettings);
    rawFd = -1;
  }
}

void setScreenRestore(int fd, std::string_view bytes) noexcept {
  screenRestoreLength = 0;
  if (bytes.empty() || bytes.size() >= sizeof screenRestore) {
    return;
  }
  arrangeRestore();
  std::memcpy(screenRestore, bytes.data(), bytes.size());
  screenRestoreFd = fd;
  screenRestoreLength = static_cast<sig_atomic_t>(bytes.size());
}

void restoreTerminalState() noexcept {
  const int length = screenRestoreLength;
  if (length > 0) {
    screenRestoreLength = 0;
    writeAll(screenRestoreFd, std::span<const char>(screenRestore, static_cast<std::size_t>(length)));
  }
  leaveRawMode();
}

}  // namespace wordswap
