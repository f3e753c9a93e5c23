// Test support for file channels: a scratch folder as the current folder, and the error number an operation raises.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"
#include "support/process.h"

namespace wordswap::testing {

// The number of the RunError that `operation` raises, 0 when it raises none.
template <class Operation>
int raisedNumber(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

// The RunError that `operation` raises, if any.
template <class Operation>
std::optional<RunError> raisedError(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

// Runs each test in a fresh scratch folder as the current folder and
// closes every channel afterwards.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    previous_ = previous;
    std::free(previous);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    char* current = ::getcwd(nullptr, 0);
    ASSERT_NE(current, nullptr);
    here = current;
    std::free(current);
  }
  void TearDown() override {
    try {
      closeAllFiles();
    } catch (const RunError&) {
    }
    EXPECT_EQ(::chdir(previous_.c_str()), 0);
  }

  // Every line of a file holding `bytes`, read on channel 1 until its end
  // is reported; a read after that raises 62.
  std::vector<std::string> readAll(const std::string& bytes) {
    dir.write("in.txt", bytes);
    openFile(1, "in.txt", FileMode::LineInput);
    std::vector<std::string> lines;
    std::string line;
    while (!atEndOfFile(1)) {
      readLine(1, line);
      lines.push_back(line);
    }
    EXPECT_EQ(raisedNumber([&] { readLine(1, line); }), err::InputPastEndOfFile);
    closeFile(1);
    return lines;
  }

  ScratchDir dir;
  std::string here;  // the scratch folder's path, as the host spells it

 private:
  std::string previous_;
};

}  // namespace wordswap::testing
