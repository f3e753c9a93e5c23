#include "runtime/failures/endings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/console/console_output.h"
#include "runtime/console/terminal.h"

namespace wordswap {
namespace {

bool skipOnFailure = false;

// Console output while a run ends: a console that cannot be written to any
// more must not keep the run from ending.
template <class Output>
void outputWhileEnding(Output&& output) noexcept {
  try {
    output();
  } catch (const RunError&) {
  }
}

// After a report or a break, when both standard streams are the terminal:
// a line end, the message, a pause, then one key that is not echoed.
void keyWait() noexcept {
  if (!bothStreamsAreTerminals()) {
    return;
  }
  outputWhileEnding([] {
    outputLineBreak();
    outputText("Hit any key to return to system");
  });
  pauseBeforeKeyWait();
  discardTypeAhead();
  waitForOneKey();
  discardTypeAhead();
  outputWhileEnding([] { outputLineBreak(); });
}

// Ends the process with `status`, the terminal put back as it was. Nothing
// is unwound: the files of a run have gone by then (a failure has unwound
// to the program entry, which reports it), and a throw
// caught by the program entry instead makes a 20 KB run about 6% slower
// (its unwinding tables are read for the first time; medians of 3 x 400
// interleaved runs, 2026-12-26).
[[noreturn]] void exitRun(int status) {
  restoreTerminal();
  std::exit(status);
}

}  // namespace

void armSkipOnFailure() noexcept { skipOnFailure = true; }

void settleStepFailure(RunError& error, Operation operation, int number, OnFailure rule) {
  error.stampLocation({static_cast<std::uint16_t>(operation), static_cast<std::uint16_t>(number)});
  if (rule == OnFailure::Skip && skipOnFailure) {
    return;
  }
  throw error;
}

std::string formatRunErrorReport(const RunError& error) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", error.location().segment,
                error.location().offset);
  std::string report(error.text());
  report += " in line 0 of module WORDSWAP at address ";
  report += address;
  return report;
}

void endProgram() {
  skipOnFailure = false;
  exitRun(0);
}

void reportRunError(const RunError& error) {
  outputWhileEnding([&error] {
    outputLineBreak();
    outputText(formatRunErrorReport(error));
    outputLineBreak();
  });
  skipOnFailure = false;
  keyWait();
  exitRun(255);
}

void breakProgram() {
  discardTypeAhead();
  outputWhileEnding([] { outputText("*Break*"); });
  skipOnFailure = false;
  keyWait();
  exitRun(0);
}

}  // namespace wordswap
