#include "runtime/failures/ending_signals.h"

#include <signal.h>

#include <cerrno>
#include <iterator>

namespace wordswap {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGQUIT, SIGTERM, SIGABRT};
struct sigaction startingActions[std::size(kEndingSignals)];

SignalCleanup cleanups[4];
volatile sig_atomic_t cleanupCount = 0;

extern "C" void cleanUpOnSignal(int signalNumber) {
  const int savedErrno = errno;
  for (int i = cleanupCount; i > 0; --i) {
    cleanups[i - 1]();
  }
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signalNumber) {
      ::sigaction(signalNumber, &startingActions[i], nullptr);
    }
  }
  errno = savedErrno;
  // Blocked while this handler runs; delivered with the starting action as
  // the handler returns.
  ::raise(signalNumber);
}

void installHandler() noexcept {
  struct sigaction action {};
  action.sa_handler = cleanUpOnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &startingActions[i]);
    if (startingActions[i].sa_handler != SIG_IGN) {
      ::sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
}

}  // namespace

void runOnEndingSignal(SignalCleanup cleanup) noexcept {
  const int count = cleanupCount;
  for (int i = 0; i < count; ++i) {
    if (cleanups[i] == cleanup) {
      return;
    }
  }
  if (count == static_cast<int>(std::size(cleanups))) {
    return;
  }
  if (count == 0) {
    installHandler();
  }
  cleanups[count] = cleanup;
  cleanupCount = count + 1;  // the slot is filled before the handler can see it
}

EndingSignalsHeld::EndingSignalsHeld() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signalNumber : kEndingSignals) {
    sigaddset(&held, signalNumber);
  }
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace wordswap
