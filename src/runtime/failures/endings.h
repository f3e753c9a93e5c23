// How failures are handled and how a run ends: the skip-on-failure switch, numbered steps, the three endings.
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

// The normal ending: switch the mode off, exit status 0. The files of the
// run are closed by then.
[[noreturn]] void endProgram();

// The failure report: the text and its location on standard output, the
// key wait when both streams are the terminal, exit 255. The failure has
// unwound the run first, and the files it held are gone: a new output that
// was to replace a file is removed, the old one kept.
[[noreturn]] void reportRunError(const RunError& error);

// The ending after the break key, which comes only while a question is
// asked, before any file is opened: "*Break*" at the cursor, the key
// wait, exit status 0.
[[noreturn]] void breakProgram();

// The one line of a failure report, between its two line ends, e.g.
// "File not found in line 0 of module WORDSWAP at address 0302:0003".
std::string formatRunErrorReport(const RunError& error);

}  // namespace wordswap
