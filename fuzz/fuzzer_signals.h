// Keeps libFuzzer's own signal handlers in a target whose code arms the program's clean-up on ending signals.
#pragma once

#include <signal.h>

#include "runtime/failures/ending_signals.h"

namespace wordswap::fuzzing {

// The program catches SIGALRM, SIGTERM, SIGUSR1 and its other ending
// signals the first time it creates a file that a signal must remove, and
// on one runs its clean-ups (which remove that file) before it ends by the
// signal. libFuzzer uses some of these signals itself and does not end on
// them: its SIGALRM, raised every few seconds to look for a slow input,
// would return into a run whose new file is gone. So the target lets the
// program catch the signals once, up front, and puts every signal's action
// back as it stood (libFuzzer's own, or the default that libFuzzer then
// replaces with its own); the program does not catch them a second time.
inline void keepFuzzerSignalHandlers() {
  struct sigaction actions[NSIG] = {};
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    ::sigaction(signalNumber, nullptr, &actions[signalNumber]);
  runOnEndingSignal([]() noexcept {});
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (signalNumber != SIGKILL && signalNumber != SIGSTOP) ::sigaction(signalNumber, &actions[signalNumber], nullptr);
  }
}

}  // namespace wordswap::fuzzing
