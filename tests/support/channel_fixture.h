// Test support for file channels: a scratch folder as the current folder, and the error number an operation raises.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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

  // The bytes of the file `name` read on channel 1 a block at a time until
  // the end is reported, which a read after it reports again.
  std::string readAllBytes(const std::string& name) {
    openFile(1, name, FileMode::LineInput);
    std::string bytes;
    for (std::string_view block; !(block = readBlock(1)).empty();) {
      EXPECT_LE(block.size(), 65536u);
      bytes += block;
    }
    EXPECT_TRUE(readBlock(1).empty());
    closeFile(1);
    return bytes;
  }

  ScratchDir dir;
  std::string here;  // the scratch folder's path, as the host spells it

 private:
  std::string previous_;
};

}  // namespace wordswap::testing
