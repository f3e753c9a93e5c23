// The install into a scratch prefix and the uninstall from it, the manual pages rendered clean, a build without GoogleTest, and the bash completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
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
  std::vector<std::pair<std::string, fs::path>> files{
      {"bin/wordswap", build / "wordswap"},
      {"bin/wordswap-table", build / "tools" / "wordswap-table"},
      {"share/doc/wordswap/README.TXT", build / "README.TXT"},
      {"share/wordswap/DEMO.TXT", testing::sourceDir() / "examples" / "DEMO.TXT"},
      {"share/bash-completion/completions/wordswap", testing::sourceDir() / "completions" / "wordswap"},
      {"share/bash-completion/completions/wordswap-table", testing::sourceDir() / "completions" / "wordswap-table"},
  };
  // The page, when it has been built.
  if (fs::exists(build / "page" / "wordswap.html")) {
    files.emplace_back("share/wordswap/wordswap.html", build / "page" / "wordswap.html");
  } else {
    EXPECT_FALSE(prefix.exists("share/wordswap/wordswap.html"));
  }
  for (const auto& [name, original] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(prefix.exists(name));
    EXPECT_EQ(prefix.read(name), testing::readFileBytes(original));
  }
  // The manual pages name the installed files by their full paths.
  const std::string page = prefix.read("share/man/man1/wordswap.1");
  EXPECT_NE(page.find(".I " + (prefix.path() / "share/doc/wordswap/README.TXT").string() + "\n"), std::string::npos);
  EXPECT_NE(page.find((prefix.path() / "share/wordswap/tables").string()), std::string::npos);
  EXPECT_EQ(page.find(" share/"), std::string::npos) << "a path relative to no folder";
  ASSERT_TRUE(prefix.exists("share/man/man1/wordswap-table.1"));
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

// What make uninstall removes: every file the install put there and the
// program's own folders, nothing else.
TEST(Install, UninstallRemovesWhatTheInstallPutThereAndNothingElse) {
  const ScratchDir prefix;
  prefix.write("keep.txt", "not wordswap's");
  fs::create_directories(prefix / "share" / "doc" / "other");
  prefix.write("share/doc/other/keep.txt", "not wordswap's either");
  ASSERT_EQ(run(WORDSWAP_CMAKE_COMMAND, {"--install", WORDSWAP_BUILD_DIR, "--prefix", prefix.path().string()}).exitStatus, 0);
  ASSERT_TRUE(prefix.exists("bin/wordswap"));
  const ProcessResult removed = run((testing::sourceDir() / "scripts" / "uninstall.sh").string(),
                                    {WORDSWAP_BUILD_DIR, prefix.path().string()});
  ASSERT_EQ(removed.exitStatus, 0) << removed.errors;
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix.path())) {
    if (!entry.is_directory()) left.push_back(fs::relative(entry.path(), prefix.path()).string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"keep.txt", "share/doc/other/keep.txt"}));
  EXPECT_FALSE(prefix.exists("share/wordswap"));
  EXPECT_FALSE(prefix.exists("share/doc/wordswap"));
  EXPECT_TRUE(prefix.exists("bin"));
}

// make install and make uninstall take a relative PREFIX, and DESTDIR, from
// the folder make runs in, both alike: the manual pages name the absolute
// folder, and the uninstall finds what the install put there.
TEST(Install, MakeInstallAndUninstallTakeARelativePrefixAndDestdirAlike) {
  const ScratchDir stage;
  const fs::path source = testing::sourceDir();
  const std::string prefix = fs::relative(stage / "prefix", source).string();
  const std::string destdir = fs::relative(stage / "dest", source).string();
  ASSERT_FALSE(prefix.starts_with('/'));
  ProcessOptions options;
  options.timeout = std::chrono::milliseconds(120000);
  // A make of its own, not a part of the one that may run the tests.
  options.environment = {{"MAKEFLAGS", std::nullopt}, {"MFLAGS", std::nullopt}, {"MAKELEVEL", std::nullopt}};
  const auto make = [&](const std::string& target) {
    options.args = {"-c", "exec make -s -C \"$0\" \"$1\" BUILD=\"$2\" PREFIX=\"$3\" DESTDIR=\"$4\" JOBS=2",
                    source.string(), target, WORDSWAP_BUILD_DIR, prefix, destdir};
    return testing::runProcess("/bin/sh", options);
  };
  const ProcessResult installed = make("install");
  ASSERT_EQ(installed.exitStatus, 0) << installed.output << installed.errors;
  const fs::path root = stage.path() / "dest" / fs::relative(stage.path() / "prefix", "/");
  ASSERT_TRUE(fs::exists(root / "bin/wordswap"));
  EXPECT_NE(testing::readFileBytes(root / "share/man/man1/wordswap.1")
                .find((stage.path() / "prefix/share/doc/wordswap/README.TXT").string()),
            std::string::npos);
  EXPECT_FALSE(fs::exists(stage.path() / "prefix")) << "installed outside DESTDIR";

  const ProcessResult removed = make("uninstall");
  ASSERT_EQ(removed.exitStatus, 0) << removed.output << removed.errors;
  EXPECT_FALSE(fs::exists(root / "bin/wordswap"));
  EXPECT_FALSE(fs::exists(root / "share/wordswap"));
  EXPECT_FALSE(fs::exists(root / "share/man/man1/wordswap.1"));
}

// Without GoogleTest the build is configured all the same, and only the
// tests' target says what is missing.
TEST(Install, TheBuildNeedsNoGoogleTestAndTheTestsSayWhatIsMissing) {
  const ScratchDir build;
  const ProcessResult configured =
      run(WORDSWAP_CMAKE_COMMAND, {"-S", testing::sourceDir().string(), "-B", build.path().string(),
                                   "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
  ASSERT_EQ(configured.exitStatus, 0) << configured.output << configured.errors;
  EXPECT_NE(configured.output.find("GoogleTest not found: make test needs it"), std::string::npos);
  const ProcessResult tests = run(WORDSWAP_CMAKE_COMMAND, {"--build", build.path().string(), "--target", "wordswap_tests"});
  EXPECT_NE(tests.exitStatus, 0);
  EXPECT_NE(tests.output.find("make test needs GoogleTest"), std::string::npos) << tests.output;
}

// The completion of both programs in bash, as the shell asks for it: the
// words typed so far, and the suggestions it gets back.
TEST(Install, BashCompletesOptionsLanguagesTablesAndProgramFiles) {
  const ScratchDir folder;
  for (const char* name : {"PROG.TXT", "other.txt", "FRENCH.bin", "notes.md"}) folder.write(name, "");
  fs::create_directory(folder / "sub");
  struct Case {
    std::string words;
    std::string suggested;
  };
  const Case cases[] = {
      {"wordswap -l f", "french fr"},
      {"wordswap --language S", "spanish"},
      {"wordswap --language=", "1 2 3 4 5 portuguese french italian german spanish pt fr it de es"},
      {"wordswap -t ", "FRENCH.bin sub"},
      {"wordswap ", "PROG.TXT other.txt sub"},
      {"wordswap -d ", "sub"},
      {"wordswap --ver", "--verbose --version"},
      {"wordswap --wh", "--whole-words"},
      {"wordswap -- -", ""},  // after "--", no option
      {"wordswap -l fr -- P", "PROG.TXT"},
      {"wordswap -o -- -", "-l --language -t --table -o --output -d --directory -v --verbose -w --whole-words -h --help --version"},
      {"wordswap-table ", "dump build check reverse --help --version"},
      {"wordswap-table dump ", "FRENCH.bin sub"},
      {"wordswap-table build ", "other.txt PROG.TXT sub"},
      {"wordswap-table check ", "FRENCH.bin other.txt PROG.TXT sub"},
  };
  const std::string completions = (testing::sourceDir() / "completions").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ProcessOptions options;
    options.workingDir = folder.path();
    options.args = {"-c",
                    "source \"$1/wordswap\"; source \"$1/wordswap-table\"; read -ra COMP_WORDS <<< \"$2\";"
                    " [[ $2 == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));"
                    " if [[ $2 == wordswap-table* ]]; then _wordswap_table; else _wordswap; fi;"
                    " for word in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$word\"; done | LC_ALL=C sort | tr '\\n' ' '",
                    "sh", completions, c.words};
    const ProcessResult completed = testing::runProcess("/bin/bash", options);
    ASSERT_EQ(completed.exitStatus, 0) << completed.errors;
    std::vector<std::string> expected;
    std::istringstream words(c.suggested);
    for (std::string word; words >> word;) expected.push_back(word);
    std::sort(expected.begin(), expected.end());
    std::string joined;
    for (const std::string& word : expected) joined += word + " ";
    EXPECT_EQ(completed.output, joined);
  }
}

// groff's own warnings (-ww) on standard error; none is allowed. The
// output is plain (-P-cbou), its runs of spaces squeezed, so that it can be
// searched however groff spreads the spaces of a justified line.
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
      // Spaces squeezed: groff spreads a filled line's spaces from the left
      // or the right by turns, so their count depends on the lines before.
      std::string squeezed;
      for (const char c : rendered.output) {
        if (c != ' ' || !squeezed.ends_with(' ')) squeezed += c;
      }
      EXPECT_NE(squeezed.find("0201:0002\n Opening the language table file."), std::string::npos) << rendered.output;
    }
  }
}

}  // namespace
}  // namespace wordswap
