// Test support for files: a scratch folder as the current folder, the error an operation raises, and a file's bytes read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/failures/run_error.h"
#include "runtime/files/input_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/output_file.h"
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

// A writer of the output `name`, taken as an output's name is (OwnName as
// temp.txt is, Named as -o's), committed by the caller.
inline LineWriter writerTo(const std::string& name, OutputNaming naming = OutputNaming::OwnName) {
  return LineWriter(OutputFile::open(findOutputTarget(name, naming)));
}

// Runs each test in a fresh scratch folder as the current folder.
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
  void TearDown() override { EXPECT_EQ(::chdir(previous_.c_str()), 0); }

  // The bytes of the file `name` read as an input file a block at a time
  // until the end is reported, which a read after it reports again.
  static std::string readAllBytes(const std::string& name) {
    InputFile input = InputFile::open(name);
    std::string bytes;
    for (std::string_view block; !(block = input.readBlock()).empty();) {
      EXPECT_LE(block.size(), 65536u);
      bytes += block;
    }
    EXPECT_TRUE(input.readBlock().empty());
    return bytes;
  }

  ScratchDir dir;
  std::string here;  // the scratch folder's path, as the host spells it

 private:
  std::string previous_;
};

}  // namespace wordswap::testing
