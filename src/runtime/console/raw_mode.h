// Raw keyboard mode through termios, and putting the terminal back whatever ends the run.
#pragma once

#include <string_view>

namespace wordswap {

// Switches the terminal `fd` to raw input: bytes one by one as they come,
// no echo, no signals from keys (Ctrl-C arrives as byte 3), no flow control
// (Ctrl-S, Ctrl-Q arrive), no CR-to-NL translation, 8-bit bytes. Output
// processing is left as it was. The first change also arranges that the
// terminal is put back on exit and when an ending signal ends the run
// (runOnEndingSignal). Does nothing when `fd` is not a terminal or raw mode
// is already on.
void enterRawMode(int fd) noexcept;
// Back to the settings that enterRawMode found.
void leaveRawMode() noexcept;

// Raw mode for a scope: on at construction, off at destruction, also when
// raw mode was on before.
class RawModeScope {
 public:
  explicit RawModeScope(int fd) noexcept { enterRawMode(fd); }
  ~RawModeScope() { leaveRawMode(); }
  RawModeScope(const RawModeScope&) = delete;
  RawModeScope& operator=(const RawModeScope&) = delete;
};

// Bytes that undo a change to the screen (at most 63, such as erasing the
// label row and restoring the scrolling region), written to `fd` when the
// terminal is put back; an empty text forgets them.
void setScreenRestore(int fd, std::string_view bytes) noexcept;

// Writes the screen restore bytes, if any, and leaves raw mode. Safe at any
// time, more than once, and in a signal handler.
void restoreTerminalState() noexcept;

}  // namespace wordswap
