// The sample tables and the demo program: real names, placeholder words, a clean check, and conversions with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/translation_rule.h"
#include "support/conversion_fixture.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/table_tool.h"
#include "support/transcripts.h"
#include "tables/table_text.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::runProcess;
using testing::runTableTool;
using testing::ScratchDir;
using testing::sourceDir;

// The table of a sample text, "FRENCH" for examples/tables/FRENCH.txt.
CommandTable sampleTable(std::string_view code) {
  const ParsedText parsed = testing::parsedSampleTable(code);
  EXPECT_TRUE(parsed.errors.empty()) << code;
  return parsed.table;
}

// The sample tables: real command names in a safe order, placeholders
// that say what they are, and a clean check.
TEST(SampleTables, EveryLanguageBuildsAndPassesCheck) {
  ScratchDir folder;
  const struct {
    std::string_view code, tag, tableName;
  } languages[] = {
      {"PORT", "PT_", "PORT.BIN"},     {"FRENCH", "FR_", "FRENCH.bin"},   {"ITALIAN", "IT_", "ITALIAN.bin"},
      {"GERMAN", "DE_", "GERMAN.bin"}, {"SPANISH", "ES_", "SPANISH.bin"},
  };
  std::vector<std::string> firstEnglish;
  for (const auto& language : languages) {
    SCOPED_TRACE(language.code);
    const fs::path source = sourceDir() / "examples" / "tables" / (std::string(language.code) + ".txt");
    const std::string text = testing::readFileBytes(source);
    EXPECT_NE(text.find("PLACEHOLDERS"), std::string::npos);
    const ParsedText parsed = parseTableText(text);
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
    std::vector<std::string> english;
    for (const CommandPair& pair : parsed.table) {
      english.push_back(pair.english);
      std::string upper = pair.english;
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
      EXPECT_EQ(pair.foreign, std::string(language.tag) + upper);
    }
    if (firstEnglish.empty()) {
      firstEnglish = english;
    }
    EXPECT_EQ(english, firstEnglish);  // every language has the same English words

    const ProcessResult built = runTableTool(folder, {"build", source.string(), std::string(language.tableName)});
    ASSERT_EQ(built.exitStatus, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    for (const std::string& checkedFile : {std::string(language.tableName), source.string()}) {
      const ProcessResult checked = runTableTool(folder, {"check", checkedFile});
      EXPECT_EQ(checked.exitStatus, 0);
      EXPECT_EQ(checked.output, checkedFile + ": 273 entries, no problems found\n");
    }
  }
  const std::set<std::string> distinct(firstEnglish.begin(), firstEnglish.end());
  EXPECT_EQ(distinct.size(), 273u);
}

TEST(SampleTables, DemoProgramHasTheHeaderBodyAndStopMarkerWithCrLf) {
  const std::string demo = testing::readFileBytes(sourceDir() / "examples" / "DEMO.TXT");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = demo.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(demo.substr(start, end - start));
  }
  EXPECT_EQ(start, demo.size());  // every line ends in CR LF
  EXPECT_EQ(demo.find('\n'), demo.find("\r\n") + 1);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "\\START92\\");
  EXPECT_EQ(lines[1].rfind("\\COMMENT=", 0), 0u);
  EXPECT_EQ(lines[2].rfind("\\NAME=", 0), 0u);
  EXPECT_EQ(lines[3].rfind("\\FILE=", 0), 0u);
  EXPECT_EQ(lines[4], "()");
  EXPECT_EQ(lines[5], "Prgm");
  EXPECT_EQ(lines[lines.size() - 2], "EndPrgm");
  EXPECT_EQ(lines.back(), "\\STOP92\\");
}

// A function and its hyperbolic kin, each converted where it stands: every
// guard row judges the occurrence about to be replaced, so cos in cosh( and
// cos\^-1\ (an inverse) stay, whichever comes first in the line.
const std::string kTrigBody[][2] = {
    {"y:=cos(x)+cosh(x)", "y:=FR_COS(x)+FR_COSH(x)"},
    {"y:=cosh(x)+cos(x)", "y:=FR_COSH(x)+FR_COS(x)"},
    {"y:=sin(x)+sinh(x)", "y:=FR_SIN(x)+FR_SINH(x)"},
    {"y:=tanh(x)+tan(x)", "y:=FR_TANH(x)+FR_TAN(x)"},
    {"y:=cos\\^-1\\(x)+cosh(x)", "y:=cos\\^-1\\(x)+FR_COSH(x)"},
    {"y:=tanh\\^-1\\(x)+tan(x)", "y:=tanh\\^-1\\(x)+FR_TAN(x)"},
};

TEST(SampleTables, TheRuleConvertsAFunctionAndItsHyperbolicKinWhereverTheyStand) {
  const CommandTable table = sampleTable("FRENCH");
  for (const auto& [line, converted] : kTrigBody) {
    EXPECT_EQ(translateLine(line, table), converted) << line;
  }
  // What no order of the table can help, as examples/README.md says.
  EXPECT_EQ(translateLine("x:=operand", table), "x:=opeFR_RAND");
  EXPECT_EQ(translateLine("y:=cosH(x)", table), "y:=FR_COSH(x)");
}

// The same lines through the converter with the sample table the build
// makes, and commands that start longer ones, which stay in English only
// where a guard row keeps them: each occurrence is judged on its own, and
// what temp.txt holds is what the rule gives.
TEST(SampleTables, TheConverterConvertsEveryCommandThatNoGuardRowKeepsAsTheRuleDoes) {
  const std::string commandLines[][2] = {
      {":DispHome:Disp 1", ":FR_DISPHOME:FR_DISP 1"},
      {":CyclePic 1,p:Cycle", ":FR_CYCLEPIC 1,p:FR_CYCLE"},
      {":SendCalc a:Send b", ":FR_SENDCALC a:FR_SEND b"},
      {":cosh(x)+cos(x)", ":FR_COSH(x)+FR_COS(x)"},
      {":Disp cos\\^-1\\(0.5),cos(1)", ":FR_DISP cos\\^-1\\(0.5),FR_COS(1)"},
      {":sinh(1)*sin(2)", ":FR_SINH(1)*FR_SIN(2)"},
      {":tanh(x)+tan(x)\\->\\y", ":FR_TANH(x)+FR_TAN(x)\\->\\y"},
  };
  std::string program = testing::kProgramHeader;
  std::string expected = testing::kProgramHeader;
  const auto add = [&](const auto& lines) {
    for (const auto& [line, converted] : lines) {
      program += line + "\r\n";
      expected += converted + "\r\n";
    }
  };
  add(commandLines);
  add(kTrigBody);
  ScratchDir folder;
  const std::string table = testing::readFileBytes(fs::path(WORDSWAP_BUILD_DIR) / "tables" / "FRENCH.bin");
  folder.write("FRENCH.bin", table);
  folder.write("PROG.TXT", program);
  ProcessOptions options;
  options.args = {"PROG.TXT"};
  options.input = "2\r";
  options.workingDir = folder.path();
  const ProcessResult converted = runProcess(testing::wordswapExecutable(), options);
  EXPECT_EQ(converted.exitStatus, 0) << converted.output;
  EXPECT_EQ(converted.output, testing::kDone);
  EXPECT_EQ(folder.read("temp.txt"), expected);
  EXPECT_EQ(folder.read("PROG.TXT"), program) << "the program file changed";
  EXPECT_EQ(folder.read("FRENCH.bin"), table) << "the table changed";
}

}  // namespace
}  // namespace wordswap
