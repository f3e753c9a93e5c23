#include "runtime/failures/endings.h"

#include <cstdio>
#include <string>

#include "runtime/console/console_output.h"
#include "runtime/console/terminal.h"

namespace wordswap {
namespace {

bool skipOnFailure = false;

// Console output while a run ends: a console that cannot be written to any
// more, or no memory for the text, must not keep the run from ending.
template <class Output>
void outputWhileEnding(Output&& output) noexcept {
  try {
    output();
  } catch (const RunError&) {
  } catch (const std::bad_alloc&) {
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

int reportRunError(const RunError& error) noexcept {
  outputWhileEnding([&error] {
    outputLineBreak();
    outputText(formatRunErrorReport(error));
    outputLineBreak();
  });
  keyWait();
  return 255;
}

void breakProgram() {
  discardTypeAhead();
  outputWhileEnding([] { outputText("*Break*"); });
  throw RunEnded{};
}

int endAfterBreak() noexcept {
  keyWait();
  return 0;
}

}  // namespace wordswap
