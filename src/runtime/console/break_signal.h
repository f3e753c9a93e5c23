// SIGINT as the break key while a question is asked, held so that it can arrive only while the run waits for a key.
#pragma once

#include <signal.h>

#include "runtime/failures/ending_signals.h"

namespace wordswap {

// For as long as it lives, SIGINT is the break key: it is caught, and held
// (blocked) but during waitForInput, which lets it through and returns
// Interrupted when it comes. A SIGINT can thus never fall between the test
// of whether one came and the wait for the next byte, where it would be
// lost and the wait would go on. When the object goes, the disposition the
// run had (ignored, or the ending of a run for scripts) is back first, and
// then the signal mask: a SIGINT still held is dropped with the break key.
class BreakSignalWhileReading {
 public:
  BreakSignalWhileReading() noexcept;
  ~BreakSignalWhileReading();
  BreakSignalWhileReading(const BreakSignalWhileReading&) = delete;
  BreakSignalWhileReading& operator=(const BreakSignalWhileReading&) = delete;

 private:
  SignalsHeld held_;  // restores the mask after the destructor's body has restored the action
  struct sigaction previousAction_ {};
};

// Whether SIGINT came while the question was asked.
bool breakSignalled() noexcept;

// Waits until `fd` has a byte to read (or is at its end, or fails), or
// for `timeoutMs` milliseconds (-1: as long as it takes). A signal whose
// handler returns, the break key among them, ends the wait.
enum class WaitResult { Ready, TimedOut, Interrupted, Failed };
WaitResult waitForInput(int fd, int timeoutMs) noexcept;

}  // namespace wordswap
