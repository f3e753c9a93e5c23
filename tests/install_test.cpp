// The install into a scratch prefix: the programs, manual pages, guide and sample tables, and the manual pages rendered clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace wordswap {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ScratchDir;

ProcessResult run(const std::string& executable, std::vector<std::string> args) {
  ProcessOptions options;
  options.args = std::move(args);
  options.timeout = std::chrono::milliseconds(60000);
  return testing::runProcess(executable, options);
}

TEST(Install, PutsEveryFileUnderThePrefix) {
  const ScratchDir prefix;
  const ProcessResult installed =
      run(WORDSWAP_CMAKE_COMMAND, {"--install", WORDSWAP_BUILD_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(installed.exitStatus, 0) << installed.output << installed.errors;

  const fs::path build(WORDSWAP_BUILD_DIR);
  const std::vector<std::pair<std::string, fs::path>> files{
      {"bin/wordswap", build / "wordswap"},
      {"bin/wordswap-table", build / "tools" / "wordswap-table"},
      {"share/man/man1/wordswap.1", build / "man" / "wordswap.1"},
      {"share/man/man1/wordswap-table.1", build / "man" / "wordswap-table.1"},
      {"share/doc/wordswap/README.TXT", build / "README.TXT"},
      {"share/wordswap/DEMO.TXT", testing::sourceDir() / "examples" / "DEMO.TXT"},
  };
  for (const auto& [name, original] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(prefix.exists(name));
    EXPECT_EQ(prefix.read(name), testing::readFileBytes(original));
  }
  for (const std::string language : {"PORT", "FRENCH", "ITALIAN", "GERMAN", "SPANISH"}) {
    SCOPED_TRACE(language);
    const std::string table = language == "PORT" ? "PORT.BIN" : language + ".bin";
    EXPECT_EQ(prefix.read("share/wordswap/tables/" + table),
              testing::readFileBytes(build / "tables" / table));
    EXPECT_EQ(prefix.read("share/wordswap/tables/" + language + ".txt"),
              testing::readFileBytes(testing::sourceDir() / "examples" / "tables" / (language + ".txt")));
  }
  const auto programs = fs::perms::owner_exec | fs::perms::others_exec;
  EXPECT_EQ(fs::status(prefix / "bin/wordswap").permissions() & programs, programs);
  EXPECT_EQ(fs::status(prefix / "bin/wordswap-table").permissions() & programs, programs);

  const ProcessResult version = run((prefix / "bin/wordswap").string(), {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "wordswap " WORDSWAP_PROJECT_VERSION "\n");
}

// groff's own warnings (-ww) on standard error; none is allowed. The
// output is plain (-P-cbou) so that it can be searched.
TEST(Install, ManualPagesRenderWithoutWarnings) {
  for (const std::string page : {"wordswap.1", "wordswap-table.1"}) {
    SCOPED_TRACE(page);
    const ProcessResult rendered =
        run("/bin/sh", {"-c", "command -v groff >/dev/null || exit 77; groff -man -ww -Tutf8 -P-cbou \"$0\"",
                        (fs::path(WORDSWAP_BUILD_DIR) / "man" / page).string()});
    if (rendered.exitStatus == 77) {
      GTEST_SKIP() << "groff is not installed";
    }
    EXPECT_EQ(rendered.exitStatus, 0);
    EXPECT_EQ(rendered.errors, "");
    EXPECT_NE(rendered.output.find("SYNOPSIS"), std::string::npos);
    if (page == "wordswap.1") {  // the report addresses, taken from the guide
      EXPECT_NE(rendered.output.find("0201:0002\n              Opening the language table file."),
                std::string::npos)
          << rendered.output;
    }
  }
}

}  // namespace
}  // namespace wordswap
