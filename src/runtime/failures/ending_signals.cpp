#include "runtime/failures/ending_signals.h"

#include <cerrno>
#include <cstddef>
#include <iterator>

namespace wordswap {
namespace {

// SIGINT last: it ends the run only once alsoEndOnInterrupt has been called.
constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGINT};
constexpr std::size_t kInterrupt = std::size(kEndingSignals) - 1;
static_assert(kEndingSignals[kInterrupt] == SIGINT);

// The action the run was started with, for each ending signal.
struct sigaction startingActions[std::size(kEndingSignals)];
bool startingActionsNoted = false;
bool signalsCaught = false;

bool heldToTheExit = false;

SignalCleanup cleanups[4];
volatile sig_atomic_t cleanupCount = 0;

sigset_t endingSignalSet() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kEndingSignals) {
    sigaddset(&set, signalNumber);
  }
  return set;
}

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
  // The handler holds every ending signal; this one alone is let through
  // again, so that the process ends by it with the starting action and not
  // by another one that came meanwhile.
  ::raise(signalNumber);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
}

bool isCleanUpHandler(const struct sigaction& action) noexcept {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == cleanUpOnSignal;
}

// Notes each signal's action as it stands, unless it is the handler of
// these clean-ups already (as in a process forked after catching them).
void noteStartingActions() noexcept {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    if (!isCleanUpHandler(current)) {
      startingActions[i] = current;
    }
  }
  startingActionsNoted = true;
}

// Catches ending signal `index`, unless the run was started with it ignored.
void catchSignal(std::size_t index) noexcept {
  if (startingActions[index].sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = cleanUpOnSignal;
  action.sa_mask = endingSignalSet();  // one clean-up at a time
  ::sigaction(kEndingSignals[index], &action, nullptr);
}

void catchEndingSignals() noexcept {
  if (!startingActionsNoted) {
    noteStartingActions();
  }
  for (std::size_t i = 0; i < kInterrupt; ++i) {  // SIGINT only by alsoEndOnInterrupt
    catchSignal(i);
  }
  signalsCaught = true;
}

void ignoreSignal(int signalNumber) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void settleSignalsAtStart() noexcept {
  noteStartingActions();
  ignoreSignal(SIGPIPE);
  ignoreSignal(SIGXFSZ);
  ignoreSignal(SIGINT);
  catchEndingSignals();
}

void alsoEndOnInterrupt() noexcept {
  if (!startingActionsNoted) {
    noteStartingActions();
  }
  catchSignal(kInterrupt);
}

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
  if (!signalsCaught) {
    catchEndingSignals();
  }
  cleanups[count] = cleanup;
  cleanupCount = count + 1;  // the slot is filled before the handler can see it
}

SignalsHeld::SignalsHeld(const sigset_t& held) noexcept { ::pthread_sigmask(SIG_BLOCK, &held, &previous_); }

void holdEndingSignalsToTheExit() noexcept {
  const sigset_t held = endingSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
  heldToTheExit = true;
}

SignalsHeld::~SignalsHeld() {
  sigset_t restored = previous_;
  if (heldToTheExit) {
    for (const int signalNumber : kEndingSignals) sigaddset(&restored, signalNumber);
  }
  ::pthread_sigmask(SIG_SETMASK, &restored, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld() noexcept : SignalsHeld(endingSignalSet()) {}

}  // namespace wordswap
