// README.TXT, the user's guide beside the program: its form, and its list of report addresses against the steps of the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/process.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;

std::string guide() { return testing::readFileBytes(fs::path(WORDSWAP_BUILD_DIR) / "README.TXT"); }

TEST(UserGuide, IsPlainTextOfAtMost80Columns) {
  const std::string text = guide();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::size_t line = 1;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++line) {
    const std::string_view row(text.data() + start, end - start);
    EXPECT_LE(row.size(), 80u) << "line " << line;
    for (const char c : row) {
      EXPECT_TRUE(c >= 32 && c < 127) << "line " << line << ": byte " << int(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(row.empty() || row.back() != ' ') << "line " << line << ": a trailing space";
  }
  EXPECT_EQ(start, text.size());
  EXPECT_NE(text.find("WORDSWAP " WORDSWAP_PROJECT_VERSION), std::string::npos);
}

// The addresses a report can print: the segment of the step's operation and
// the step's number, for every step whose failure can end the run with the
// report. The steps are read from the sources as they are written:
// runStep(operation, number, OnFailure::rule, ...) and dialogueStep(number, ...).
std::set<std::string> addressesOfTheCode() {
  const fs::path src = fs::path(WORDSWAP_SOURCE_DIR) / "src";
  std::map<std::string, std::string> segments;  // Operation enumerator -> four hex digits
  const std::string endings = testing::readFileBytes(src / "runtime" / "failures" / "endings.h");
  const std::regex enumerator(R"((\w+) = 0x([0-9A-F]{4}),)");
  for (std::sregex_iterator it(endings.begin(), endings.end(), enumerator), end; it != end; ++it) {
    segments[(*it)[1]] = (*it)[2];
  }
  EXPECT_GE(segments.size(), 4u);

  const std::regex alias(R"(constexpr Operation (\w+) = Operation::(\w+);)");
  const std::regex step(R"(runStep\(\s*(?:Operation::)?(\w+),\s*(\d+),\s*OnFailure::(\w+),)");
  const std::regex dialogueStep(R"(dialogueStep\(\s*(\d+),)");
  const std::regex anyStep(R"(\brunStep\(|\bdialogueStep\()");
  std::set<std::string> addresses;
  const auto address = [](const std::string& segment, int number) {
    char text[10];
    std::snprintf(text, sizeof text, "%s:%04X", segment.c_str(), number);
    return std::string(text);
  };
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") {
      continue;
    }
    SCOPED_TRACE(entry.path().string());
    const std::string code = testing::readFileBytes(entry.path());
    std::map<std::string, std::string> names;  // a name in the code -> enumerator
    for (const auto& [enumerator, segment] : segments) {
      names[enumerator] = enumerator;
    }
    for (std::sregex_iterator it(code.begin(), code.end(), alias), end; it != end; ++it) {
      names[(*it)[1]] = (*it)[2];
    }
    std::size_t read = 0;
    for (std::sregex_iterator it(code.begin(), code.end(), step), end; it != end; ++it, ++read) {
      const std::string rule = (*it)[3];
      if (rule == "Skip") {
        continue;  // every such step runs once the mode is armed: skipped, never reported
      }
      EXPECT_TRUE(names.count((*it)[1])) << (*it)[0];
      addresses.insert(address(segments[names[(*it)[1]]], std::stoi((*it)[2])));
    }
    for (std::sregex_iterator it(code.begin(), code.end(), dialogueStep), end; it != end; ++it, ++read) {
      addresses.insert(address(segments["Dialogue"], std::stoi((*it)[1])));
    }
    // The helper's own definition and its one call of runStep.
    const bool helper = code.find("void dialogueStep(int number") != std::string::npos;
    const auto written = static_cast<std::size_t>(
        std::distance(std::sregex_iterator(code.begin(), code.end(), anyStep), std::sregex_iterator()));
    EXPECT_EQ(read + (helper ? 2 : 0), written) << "a step written in a form this test cannot read";
  }
  // A failure outside every step (memory that runs out as the run starts)
  // carries no location.
  addresses.insert("0000:0000");
  return addresses;
}

TEST(UserGuide, ListsEveryReportAddressOfTheCodeAndNoOther) {
  const std::string text = guide();
  const std::size_t start = text.find("\nREPORT ADDRESSES\n\n");
  ASSERT_NE(start, std::string::npos);
  const std::string section = text.substr(start, text.find("\n\n\n", start) - start);
  std::set<std::string> listed;
  const std::regex entry(R"(\n  ([0-9A-F]{4}:[0-9A-F]{4})  \S)");
  for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it) {
    EXPECT_TRUE(listed.insert((*it)[1]).second) << (*it)[1] << " twice";
  }
  EXPECT_EQ(listed, addressesOfTheCode());
}

}  // namespace
}  // namespace wordswap
