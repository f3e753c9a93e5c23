// Failure texts, the report's line, and the failure rule of numbered steps.
#include <gtest/gtest.h>

#include "runtime/failures/endings.h"
#include "runtime/failures/run_error.h"
#include "tables/table_file.h"

namespace wordswap {
namespace {

TEST(ErrorTexts, EveryNumberTheProgramRaisesHasItsTextAndOthersAreUnprintable) {
  // The last four rows expect one shared text: 255 gives "Unprintable error", and so do 0, 1 and
  // 200, which stand for numbers without a text of their own.
  const std::pair<int, std::string_view> cases[] = {
      {5, "Illegal function call"},   {6, "Overflow"},
      {7, "Out of memory"},           {13, "Type mismatch"},
      {14, "Out of string space"},    {24, "Device timeout"},
      {25, "Device fault"},           {27, "Out of paper"},
      {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},          {55, "File already open"},
      {57, "Device I/O error"},       {59, "Bad record length"},
      {61, "Disk full"},              {62, "Input past end of file"},
      {64, "Bad file name"},          {67, "Too many files"},
      {68, "Device unavailable"},     {70, "Permission denied"},
      {71, "Disk not ready"},         {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"},
      {255, "Unprintable error"},     {1, "Unprintable error"},
      {200, "Unprintable error"},     {0, "Unprintable error"},
  };
  for (const auto& [number, text] : cases) {
    EXPECT_EQ(RunError(number).text(), text) << number;
    // what() is compared as a C string, so the view is first copied into a std::string that
    // supplies the terminating zero and lives until the check ends.
    EXPECT_STREQ(RunError(number).what(), std::string(text).c_str());
  }
  // The table format names the two failures of a refused record by the
  // same numbers and texts.
  EXPECT_EQ(kBadRecordLength, err::BadRecordLength);
  EXPECT_EQ(kInputPastEndOfFile, err::InputPastEndOfFile);
  EXPECT_EQ(recordFailureText(kBadRecordLength), errorText(err::BadRecordLength));
  EXPECT_EQ(recordFailureText(kInputPastEndOfFile), errorText(err::InputPastEndOfFile));
}

TEST(FailureReport, LineNamesTextModuleAndTheFailingStepInUpperCaseHex) {
  RunError error(err::FileNotFound);
  // The first value is printed before the colon and the second after it, each padded to four
  // digits, so 0x000B appears as 000B.
  error.stampLocation({0x0302, 0x000B});
  EXPECT_EQ(formatRunErrorReport(error),
            "File not found in line 0 of module WORDSWAP at address 0302:000B");
  RunError other(err::PathFileAccessError);
  other.stampLocation({0xABCD, 0xEF01});
  EXPECT_EQ(formatRunErrorReport(other),
            "Path/File access error in line 0 of module WORDSWAP at address ABCD:EF01");
}

// The skip switch is run-wide and never disarmed, so everything that needs
// it unarmed runs first, in this one test.
TEST(StepFailureRule, SkipsOnlyOnceArmedAndStampsTheInnermostStep) {
  // Throws a copy of the given error from inside step 7 under the chosen rule; whatever runStep
  // does not swallow reaches the caller.
  const auto raiseInStep = [](OnFailure rule, RunError error) {
    runStep(Operation::RunConversion, 7, rule, [&] { throw error; });
  };
  try {
    raiseInStep(OnFailure::Skip, RunError(err::InputPastEndOfFile));
    FAIL() << "an unarmed skip step must pass the failure on";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::InputPastEndOfFile);
    // The first half of the location comes from the operation and the second is the step number,
    // so step 7 of RunConversion gives 0302:0007.
    EXPECT_EQ(error.location(), (CodeLocation{0x0302, 7}));
  }

  try {
    // The error crosses two steps on its way out. The inner one stamps 0201:0003, and the outer
    // one must leave that in place; overwriting it would give 0302:0004.
    runStep(Operation::RunConversion, 4, OnFailure::Report, [] {
      runStep(Operation::LoadCommandTable, 3, OnFailure::Report,
              [] { throw RunError(err::BadRecordLength); });
    });
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.location(), (CodeLocation{0x0201, 3}));
  }

  // Moved above the first check, this call would make that step swallow its error and run into
  // FAIL().
  armSkipOnFailure();
  bool after = false;
  runStep(Operation::RunConversion, 7, OnFailure::Skip, [&] {
    throw RunError(err::InputPastEndOfFile);
    after = true;
  });
  EXPECT_FALSE(after);
  // Skipping is not limited to RunError: a failed allocation in an armed skip step is swallowed as
  // well.
  EXPECT_NO_THROW(runStep(Operation::RunConversion, 8, OnFailure::Skip,
                          [] { throw std::bad_alloc(); }));
  // Arming changes only steps marked Skip; a Report step still passes its failure on.
  EXPECT_THROW(raiseInStep(OnFailure::Report, RunError(err::DiskFull)), RunError);
  try {
    // Under Report, a std::bad_alloc must leave the step as a RunError with the out-of-memory
    // number. Unconverted, it would miss the handler below and fail the test.
    runStep(Operation::RunConversion, 15, OnFailure::Report, [] { throw std::bad_alloc(); });
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::OutOfMemory);
  }
}

}  // namespace
}  // namespace wordswap
