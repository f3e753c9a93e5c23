// The signals that end a run, the clean-ups they run before the process ends, and a hold that keeps them waiting.
#pragma once

#include <signal.h>

namespace wordswap {

// The ending signals are SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF and SIGXCPU, and SIGINT once
// alsoEndOnInterrupt has been called. Each runs the clean-ups, latest
// first, and then ends the process by that same signal, with the action
// the run was started with (a shell sees 128 plus its number). A signal
// that the run was started with ignored (nohup, a background job) stays
// ignored. The crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are
// not caught.

// Settles the signals as the run starts, before anything else: notes the
// action the run was started with for each ending signal and SIGINT,
// catches the ending signals, and ignores SIGPIPE and SIGXFSZ (a closed
// pipe and the file-size limit are failed writes, not the end of the
// process) and SIGINT, which means something only while a question is
// asked, where it is the break key, unless alsoEndOnInterrupt says more.
void settleSignalsAtStart() noexcept;

// From now on SIGINT ends the run as the ending signals do, except while a
// question is asked, where it stays the break key (so it is called between
// questions, not during one). A run started with SIGINT ignored keeps
// ignoring it.
void alsoEndOnInterrupt() noexcept;

// A clean-up that a signal handler may call: it may touch only static data
// and use only async-signal-safe calls (write, unlink, tcsetattr, ...).
using SignalCleanup = void (*)() noexcept;

// Adds `cleanup` to those that the ending signals run; the first call
// catches them, if settleSignalsAtStart has not. A clean-up given twice is
// kept once; at most four.
void runOnEndingSignal(SignalCleanup cleanup) noexcept;

// Holds the ending signals, SIGINT among them, for the rest of the process:
// one that arrives from now on waits and never comes, and the run ends by
// its own exit. Called just before the last change a run makes to what the
// user has (the rename of its last output), so that a run that a signal
// ends has not made it, and one that has made it ends with its own status.
// A hold that ends later leaves these signals held.
void holdEndingSignalsToTheExit() noexcept;

// Holds (blocks) the signals of a set for as long as it lives: one that
// arrives meanwhile waits, and is delivered once the hold ends and the
// signal mask is back as the hold found it.
class SignalsHeld {
 public:
  explicit SignalsHeld(const sigset_t& held) noexcept;
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // The signal mask as the hold found it.
  const sigset_t& previous() const noexcept { return previous_; }

 private:
  sigset_t previous_{};
};

// Holds the ending signals, SIGINT among them: for a step that a signal
// must not cut in two, such as creating a file and arming the clean-up
// that removes it.
class EndingSignalsHeld : public SignalsHeld {
 public:
  EndingSignalsHeld() noexcept;
};

}  // namespace wordswap
