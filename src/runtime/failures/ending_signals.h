// Clean-ups run when SIGHUP, SIGQUIT, SIGTERM or SIGABRT ends the process, and a hold that keeps them waiting.
#pragma once

#include <signal.h>

namespace wordswap {

// A clean-up that a signal handler may call: it may touch only static data
// and use only async-signal-safe calls (write, unlink, tcsetattr, ...).
using SignalCleanup = void (*)() noexcept;

// Adds `cleanup` to those run, latest first, when SIGHUP, SIGQUIT, SIGTERM
// or SIGABRT arrives; the signal is then delivered again with the action
// the run was started with (normally the end of the process). The first
// call installs the handler; a signal the run was started with ignored
// stays ignored. A clean-up given twice is kept once; at most four.
void runOnEndingSignal(SignalCleanup cleanup) noexcept;

// Holds the ending signals for as long as it lives: one that arrives
// meanwhile waits, and is delivered once the hold ends and the signal mask
// is back as the hold found it. For a step that a signal must not cut in
// two, such as creating a file and arming the clean-up that removes it.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() noexcept;
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace wordswap
