// Clean-ups run when a signal ends the process (SIGHUP, SIGQUIT, SIGTERM, SIGABRT), before it ends.
#pragma once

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

}  // namespace wordswap
