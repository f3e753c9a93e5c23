// The break key's signal, held but while the run waits for input.
#include "runtime/console/break_signal.h"

#include <sys/select.h>

#include <cerrno>
#include <csignal>

namespace wordswap {
namespace {

volatile std::sig_atomic_t signalled = 0;

void onBreakSignal(int) { signalled = 1; }

// The signal mask to wait with: the one the question began with, which
// lets SIGINT through.
sigset_t waitMask;

sigset_t interruptOnly() noexcept {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

BreakSignalWhileReading::BreakSignalWhileReading() noexcept : held_(interruptOnly()) {
  signalled = 0;
  struct sigaction action {};
  action.sa_handler = onBreakSignal;
  sigemptyset(&action.sa_mask);  // no SA_RESTART: the wait is to end
  ::sigaction(SIGINT, &action, &previousAction_);
  waitMask = held_.previous();
  sigdelset(&waitMask, SIGINT);
}

BreakSignalWhileReading::~BreakSignalWhileReading() { ::sigaction(SIGINT, &previousAction_, nullptr); }

bool breakSignalled() noexcept { return signalled != 0; }

WaitResult waitForInput(int fd, int timeoutMs) noexcept {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(fd, &readable);
  timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
  const int ready = ::pselect(fd + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
  if (ready > 0) return WaitResult::Ready;
  if (ready == 0) return WaitResult::TimedOut;
  return errno == EINTR ? WaitResult::Interrupted : WaitResult::Failed;
}

}  // namespace wordswap
