// Whole runs that meet failing resources at chosen points: a full disk, missing or damaged tables, too few file handles, a closed or broken standard stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/reference_conversion.h"
#include "support/table_fixture.h"
#include "tables/table_file.h"

namespace wordswap::testing {
namespace {

namespace fs = std::filesystem;

// A program whose temp.txt spans a few 512-byte blocks, with a table
// that changes its lines.
class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = tableFileBytes({{"Disp", "AFF"}, {"Text", "Texto"}, {"Line", "Ligne"}});
    program_ = "\\START92\\\r\n\\COMMENT=\r\n\\NAME=faults\r\n\\FILE=FAULTS.89P\r\n()\r\n";
    for (int i = 0; i < 60; ++i) {
      program_ += "Disp \"line " + std::to_string(i) + "\":Line 0,0,1,1\r\n";
    }
    complete_ = *referenceConversion(program_, decodeTable(*table_).table);
  }

  RunInputs inputs() const {
    return {dir_.path(), "PROG.TXT", program_, "FRENCH.bin", table_, std::nullopt};
  }

  ProcessResult run(ProcessOptions options = {}) {
    dir_.write("PROG.TXT", program_);
    if (table_) dir_.write("FRENCH.bin", *table_);
    options.args = {"PROG.TXT"};
    options.input = "2\r";
    options.workingDir = dir_.path();
    return runProcess(wordswapExecutable(), options);
  }

  // A fresh run with temp.txt gone and the output limited to `limit`
  // bytes, which must end soundly whatever the limit.
  ProcessResult runWithFileSizeLimit(rlim_t limit) {
    removeTemp();
    ProcessOptions options;
    options.fileSizeLimit = limit;
    ProcessResult result = run(options);
    expectSoundEnding(result, inputs(), complete_);
    return result;
  }

  void removeTemp() {
    std::error_code ignored;
    fs::remove(dir_ / "temp.txt", ignored);
  }

  ScratchDir dir_;
  std::optional<std::string> table_;
  std::string program_;
  std::string complete_;
};

// Limits at every point the output can meet a full disk: in the header,
// around each block boundary, at the last byte of the final flush, and
// just beyond it. Below the output's size the run must report "Disk full";
// from its size on it must complete.
TEST_F(FaultInjection, AFullDiskAtEveryPointIsReportedAndAFittingOneIsNot) {
  const rlim_t size = complete_.size();
  ASSERT_GT(size, 1600U);
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{11}, rlim_t{50}, rlim_t{511}, rlim_t{512},
                             rlim_t{513}, rlim_t{1024}, size - 2, size - 1, size, size + 1}) {
    SCOPED_TRACE(limit);
    const ProcessResult result = runWithFileSizeLimit(limit);
    if (limit < size) {
      EXPECT_EQ(result.exitStatus, 255);
      EXPECT_NE(result.output.find("\r\nDisk full in line 0"), std::string::npos) << result.output;
    } else {
      EXPECT_EQ(result.exitStatus, 0) << result.output;
      EXPECT_EQ(dir_.read("temp.txt"), complete_);
    }
  }
}

// The header alone, with lines long enough to fill blocks while it is
// copied, and a stop marker whose own line meets the limit.
TEST_F(FaultInjection, AFullDiskInTheHeaderOrAtTheStopMarker) {
  program_.clear();
  for (int i = 0; i < 5; ++i) program_ += std::string(300, static_cast<char>('a' + i)) + "\r\n";
  complete_ = *referenceConversion(program_, decodeTable(*table_).table);
  for (const rlim_t limit : {rlim_t{100}, rlim_t{600}, rlim_t{1000}, rlim_t{complete_.size() - 1}}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(runWithFileSizeLimit(limit).exitStatus, 255);
  }

  program_ += "Disp x\r\n\\STOP92\\\r\nafter the marker\r\n";
  complete_ = *referenceConversion(program_, decodeTable(*table_).table);
  for (const rlim_t offset : {rlim_t{1}, rlim_t{5}, rlim_t{10}}) {
    SCOPED_TRACE(offset);
    // Inside the marker's line.
    EXPECT_EQ(runWithFileSizeLimit(complete_.size() - offset).exitStatus, 255);
  }
  const ProcessResult result = runWithFileSizeLimit(complete_.size());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output.find("Done. No errors"), std::string::npos);
}

// A table that is gone, cut short anywhere, or no file at all: the run
// ends with a report or converts, and never creates or changes the table.
TEST_F(FaultInjection, MissingDamagedAndTruncatedTables) {
  const std::string whole = *table_;
  std::vector<std::optional<std::string>> tables = {std::nullopt, std::string()};
  for (const std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{127}, std::size_t{128},
                                std::size_t{273 * 128}, std::size_t{273 * 128 + 3}, whole.size() - 128,
                                whole.size() - 100, whole.size() - 1}) {
    tables.push_back(whole.substr(0, cut));
  }
  std::string badLength = whole;
  badLength[300 * 128] = 127;
  tables.push_back(badLength);

  for (const auto& table : tables) {
    SCOPED_TRACE(table ? std::to_string(table->size()) : "no table");
    removeTemp();
    std::error_code ignored;
    fs::remove(dir_ / "FRENCH.bin", ignored);
    table_ = table;
    const ProcessResult result = run();
    const DecodedTable decoded = decodeTable(table ? *table : std::string());
    const std::string complete = *referenceConversion(program_, decoded.table);
    expectSoundEnding(result, inputs(), complete);
    if (!table || !decoded.faults.empty()) {
      EXPECT_EQ(result.exitStatus, 255) << result.output;
      EXPECT_FALSE(dir_.exists("temp.txt"));
    }
  }

  // A folder, and a link to a file that is gone.
  table_ = std::nullopt;
  fs::remove(dir_ / "FRENCH.bin");
  fs::create_directory(dir_ / "FRENCH.bin");
  ProcessResult result = run();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_TRUE(fs::is_directory(dir_ / "FRENCH.bin"));
  fs::remove(dir_ / "FRENCH.bin");
  fs::create_symlink("GONE.BIN", dir_ / "FRENCH.bin");
  result = run();
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_FALSE(dir_.exists("GONE.BIN"));
  EXPECT_FALSE(dir_.exists("temp.txt"));
}

// temp.txt as a link to the table: the old link goes, the table stays.
TEST_F(FaultInjection, ATempTxtLinkedToTheTableNeverWritesThroughTheLink) {
  dir_.write("FRENCH.bin", *table_);
  fs::create_symlink("FRENCH.bin", dir_ / "temp.txt");
  ProcessResult result = run();
  expectSoundEnding(result, inputs(), complete_);
  EXPECT_EQ(result.exitStatus, 0);

  removeTemp();
  ASSERT_EQ(::link((dir_ / "FRENCH.bin").c_str(), (dir_ / "temp.txt").c_str()), 0);
  result = run();
  expectSoundEnding(result, inputs(), complete_);
  EXPECT_EQ(result.exitStatus, 0);
}

// With every open-file limit from none free upwards, the run reports "Too
// many files" until the limit lets it complete (below a few, the loader
// cannot even start the program).
TEST_F(FaultInjection, TooFewFileHandles) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
  bool completed = false;
  for (rlim_t limit = 3; limit <= 12; ++limit) {
    SCOPED_TRACE(limit);
    removeTemp();
    ProcessOptions options;
    options.openFileLimit = limit;
    const ProcessResult result = run(options);
    if (result.exitStatus == 127 && !completed) {
      continue;  // too few for the loader to start the program at all
    }
    expectSoundEnding(result, inputs(), complete_);
    if (result.exitStatus == 255) {
      EXPECT_FALSE(completed) << "a higher limit failed after a lower one completed";
      EXPECT_NE(result.output.find("\r\nToo many files in line 0"), std::string::npos) << result.output;
    } else {
      completed = true;
    }
  }
  EXPECT_TRUE(completed);
}

// Standard output closed, or a pipe whose reader goes away at points from
// before the menu to after the progress lines; standard input closed.
TEST_F(FaultInjection, ClosedAndBrokenStandardStreams) {
  ProcessOptions closed;
  closed.closedOutput = true;
  ProcessResult result = run(closed);
  expectSoundEnding(result, inputs(), complete_, false);

  for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{150}, std::size_t{180},
                                  std::size_t{200}, std::size_t{230}, std::size_t{260}}) {
    SCOPED_TRACE(after);
    removeTemp();
    ProcessOptions options;
    options.brokenPipeAfter = after;
    result = run(options);
    expectSoundEnding(result, inputs(), complete_, false);
  }

  removeTemp();
  ProcessOptions noInput;
  noInput.closedInput = true;
  result = run(noInput);
  expectSoundEnding(result, inputs(), complete_);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_FALSE(dir_.exists("temp.txt"));
}

}  // namespace
}  // namespace wordswap::testing
