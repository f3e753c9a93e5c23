// README.TXT, the user's guide beside the program: its form, and its list of report addresses against the steps the code names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "frontend/conversion_pass.h"
#include "frontend/dialogue.h"
#include "frontend/table_loader.h"
#include "runtime/failures/endings.h"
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
// report, each operation's steps taken from its enumeration.
template <class Step>
void addReportedSteps(std::set<std::string>& addresses) {
  for (unsigned number = 0; number <= 0xFFFF; ++number) {
    const auto step = static_cast<Step>(number);
    if (onFailureOf(step) != OnFailure::Report) continue;
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(operationOf(step)), number);
    addresses.insert(text);
  }
}

std::set<std::string> addressesOfTheCode() {
  std::set<std::string> addresses;
  addReportedSteps<DialogueStep>(addresses);
  addReportedSteps<TableStep>(addresses);
  addReportedSteps<PassStep>(addresses);
  addReportedSteps<EndingStep>(addresses);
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
