// Test support: whole conversions of the dialogue as processes in a scratch folder with a French table, and the transcripts they print.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/table_fixture.h"
#include "support/transcripts.h"

namespace wordswap::testing {

// What a run that answers 2 (French) prints up to each of its steps.
inline const std::string kMenu =
    kMenuScreen + kLanguagePrompt + "2\r\n" + "\r\n" + "Getting English commands...";
inline const std::string kTablesLoaded = kMenu + "Done.\r\nGetting French commands...Done.\r\n";
inline const std::string kDone = kTablesLoaded + "Done. No errors reported.\r\n";

// A scratch folder with a French table; every run checks that the program
// file and the table are byte for byte as they were.
class ConversionPass : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = tableFileBytes({{"Disp", "AFF"}, {"Text", "Texto"}, {"ab", "b"}});
    dir_.write("FRENCH.bin", table_);
  }

  ProcessResult convert(std::string_view program, const std::string& name = "PROG.TXT", ProcessOptions options = {}) {
    dir_.write(name, program);
    options.args = {name};
    options.input = "2\r";
    options.workingDir = dir_.path();
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(dir_.read(name), program) << "the program file changed";
    EXPECT_EQ(dir_.read("FRENCH.bin"), table_) << "the table changed";
    return result;
  }

  // A run with the French menu answer and a program file name that the
  // folder may or may not hold.
  ProcessResult runWith(std::vector<std::string> args, std::string input = "2\r") {
    ProcessOptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    options.workingDir = dir_.path();
    ProcessResult result = runProcess(wordswapExecutable(), options);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  std::string output() const { return dir_.read("temp.txt"); }

  ScratchDir dir_;
  std::string table_;
};

}  // namespace wordswap::testing
