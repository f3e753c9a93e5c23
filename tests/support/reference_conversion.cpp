/*
 * Computes the temp.txt a conversion should give and judges a finished run against it.
 * referenceConversion builds the expected bytes from the program's lines and a command table;
 * expectSoundEnding takes that result as `complete`, together with the run's inputs, and checks
 * exit status, printed text and the files left in the folder.
 */
#include "support/reference_conversion.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/reference_translator.h"

namespace wordswap::testing {

namespace fs = std::filesystem;


std::optional<std::string> referenceConversion(std::string_view programBytes, const CommandTable& table) {
  const std::vector<std::string> lines = referenceLines(programBytes);
  std::string output;
  std::string header;
  for (std::size_t i = 0; i < 5; ++i) {
    // Past the last line `header` keeps its value, so a file of two lines A and B gives A, B, B,
    // B, B, and one without lines gives five empty lines.
    if (i < lines.size()) header = lines[i];
    output += header + "\r\n";
  }
  for (std::size_t i = 5; i < lines.size(); ++i) {
    // The marker counts only from the sixth line on; it is written itself, and nothing after it is
    // translated or copied.
    if (lines[i] == "\\STOP92\\") {
      output += lines[i] + "\r\n";
      break;
    }
    const std::optional<std::string> translated = referenceTranslateLine(lines[i], table);
    if (!translated) return std::nullopt;
    output += *translated + "\r\n";
  }
  return output;
}

void expectSoundEnding(const ProcessResult& result, const RunInputs& inputs,
                       const std::optional<std::string>& complete, bool outputSeen) {
  const fs::path folder = inputs.folder;
  ASSERT_FALSE(result.timedOut) << "the run hung";
  ASSERT_EQ(result.signal, 0) << "the run was ended by a signal";
  ASSERT_TRUE(result.exitStatus == 0 || result.exitStatus == 255) << result.exitStatus;

  EXPECT_EQ(readFileBytes(folder / inputs.programName), inputs.programBytes) << "the program file changed";
  if (inputs.tableBytes) {
    EXPECT_EQ(readFileBytes(folder / inputs.tableName), *inputs.tableBytes) << "the table changed";
  } else {
    std::error_code ignored;
    // symlink_status does not follow links, so even a dangling link under the table's name counts
    // as created.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / inputs.tableName, ignored)))
        << "a missing table was created";
  }

  std::error_code ignored;
  const bool tempIsFile = fs::is_regular_file(folder / "temp.txt", ignored);
  const std::string temp = tempIsFile ? readFileBytes(folder / "temp.txt") : std::string();
  const bool done = result.output.find("Done. No errors reported.") != std::string::npos;
  const bool broke = result.output.find("*Break*") != std::string::npos;
  if (done) {
    EXPECT_EQ(result.exitStatus, 0) << result.output;
  }
  if (result.exitStatus == 0) {
    // A break that also exits with 0 must leave temp.txt as it was, unless the done message was
    // printed too; nullopt stands for no regular file there.
    if (broke && !done) {
      EXPECT_EQ(tempIsFile ? std::optional<std::string>(temp) : std::nullopt, inputs.oldTemp)
          << "a break touched temp.txt";
    } else {
      EXPECT_TRUE(tempIsFile) << "status 0 without temp.txt";
      if (complete) {
        EXPECT_EQ(temp, *complete) << "status 0 with temp.txt incomplete\n" << result.output;
      }
    }
  } else if (outputSeen) {
    static const std::regex report(
        "\r\n[A-Za-z/ -]+ in line 0 of module WORDSWAP at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
    EXPECT_TRUE(std::regex_search(result.output, report)) << "status 255 without a report:\n" << result.output;
    EXPECT_FALSE(done);
  }
  if (result.exitStatus != 0) {
    EXPECT_EQ(tempIsFile ? std::optional<std::string>(temp) : std::nullopt, inputs.oldTemp)
        << "a run that failed changed temp.txt\n" << result.output;
  }
}

}  // namespace wordswap::testing
