// How failures are handled and how a run ends: the skip-on-failure switch, numbered steps, the failure report and the break key.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/failures/run_error.h"

namespace wordswap {

// The operations whose numbered steps run under runStep; the value is the
// segment of the address printed in a failure report.
enum class Operation : std::uint16_t {
  Dialogue = 0x0101,         // the front end's steps
  LoadCommandTable = 0x0201, // reading the language table
  RunConversion = 0x0302,    // the conversion pass
  Ending = 0x0403,           // closing the files as the run ends after the stop marker
};

// What a step's failure does.
enum class OnFailure : std::uint8_t {
  Skip,           // once the mode is armed, a failure abandons the step silently
  Report,         // the failure always ends the run with the report
};

// Arms the run-wide skip-on-failure switch: off at start, armed once.
void armSkipOnFailure() noexcept;

// Decides the fate of a failure raised inside step `number` of `operation`:
// returns normally when the failure is skipped, rethrows otherwise.
void settleStepFailure(RunError& error, Operation operation, int number, OnFailure rule);

// Runs one numbered step. A RunError (or exhausted memory, as 7 "Out of
// memory") raised inside it is stamped with the step's location, then either
// skipped (the mode armed, and the rule skips) or passed on.
template <class Body>
void runStep(Operation operation, int number, OnFailure rule, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (RunError& error) {
    settleStepFailure(error, operation, number, rule);
  } catch (const std::bad_alloc&) {
    RunError error(err::OutOfMemory);
    settleStepFailure(error, operation, number, rule);
  }
}

// A step named by an enumerator of its operation's steps, whose value is
// the step's number: operationOf(step) gives the operation and
// onFailureOf(step) what its failure does (each operation's steps are one
// enumeration, with these two beside it).
template <class Step, class Body>
  requires std::is_enum_v<Step>
void runStep(Step step, Body&& body) {
  runStep(operationOf(step), static_cast<int>(step), *onFailureOf(step), std::forward<Body>(body));
}

// The ending's one step: after the stop marker, the program file closed
// and the converted program put in place.
enum class EndingStep : std::uint16_t { CloseFiles = 2 };
constexpr Operation operationOf(EndingStep) { return Operation::Ending; }
constexpr std::optional<OnFailure> onFailureOf(EndingStep step) {
  switch (step) {
    case EndingStep::CloseFiles:
      return OnFailure::Report;
  }
  return std::nullopt;  // a number that names no step
}

// A run ends in main, its one exit (main.cpp), in one of three ways. The
// normal ending returns the exit status, 0, to main, and throws nothing: a
// throw caught by main made a whole run of a 20 KB program about 6% slower
// (the unwinding tables read for the first time; medians of 3 x 400
// interleaved runs, 2026-12-26). A failure that no
// step skips reaches main as the RunError, which it gives to
// reportRunError; the break key at a prompt reaches main as RunEnded. On
// both ways the steps left are abandoned and the files the run holds go as
// the stack unwinds: a new output that was to replace a file is removed and
// the old one stays as it was. The signals that end a run are the one other
// way out (ending_signals.h).

// The failure report: a line end, the text and its location, a line end
// on standard output, then the key wait when both standard streams are the
// terminal. Returns the exit status, 255.
int reportRunError(const RunError& error) noexcept;

// What the break key throws, once "*Break*" is on the screen: no step
// catches it, as it is no RunError; main does, and ends the run with
// endAfterBreak.
struct RunEnded {};

// The ending after the break key, called where the key was read: the keys
// typed ahead dropped, "*Break*" at the cursor, and RunEnded thrown.
[[noreturn]] void breakProgram();

// The rest of that ending, once the run has unwound: the key wait when
// both streams are the terminal. Returns the exit status, 0.
int endAfterBreak() noexcept;

// The one line of a failure report, between its two line ends, e.g.
// "File not found in line 0 of module WORDSWAP at address 0302:0003".
std::string formatRunErrorReport(const RunError& error);

}  // namespace wordswap
