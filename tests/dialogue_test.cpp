// Whole runs of the dialogue with redirected streams: help screen, prompts, "Redo from start", failure report, break.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/process.h"
#include "frontend/script_command_line.h"
#include "frontend/version.h"
#include "support/transcripts.h"

namespace wordswap {
namespace {

using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ScratchDir;

const std::string kHelpScreen =
    "\r\n"
    "Quorridge\r\n"
    "by Vellacourt\r\n"
    "\r\n"
    "Written in C++20\r\n"
    "\r\n"
    "\r\n"
    "This program is designed to take a TI-89 text program and\r\n"
    "convert it's commands into another language (Portugese, French,\r\n"
    "Italian, German, or Spanish).\r\n"
    "For more information, see the \"README.TXT\" file.\r\n";

const std::string& kFilePrompt = testing::kFileNamePrompt;
const std::string& kMenu = testing::kMenuScreen;
using testing::kLanguagePrompt;
const std::string kProgress = "\r\nGetting English commands...";
const std::string kRedo = "\r\nRedo from start\r\n";

// After the dialogue the conversion opens the program file, which these
// scratch folders do not hold.
std::string programReport(std::string_view text) { return testing::failureReport(text, "0302:0003"); }
const std::string kNotFound = programReport("File not found");
const std::string kEmptyName = programReport("Bad file name or number");
const std::string kBadName = programReport("Bad file name");

ProcessResult run(std::vector<std::string> args, std::string input) {
  const ScratchDir dir;
  ProcessOptions options;
  options.args = std::move(args);
  options.input = std::move(input);
  options.workingDir = dir.path();
  options.timeout = std::chrono::milliseconds(10000);
  return testing::runProcess(testing::wordswapExecutable(), options);
}

void expectRun(const ProcessResult& result, const std::string& output, int status) {
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.output, output);
  EXPECT_EQ(result.exitStatus, status);
  EXPECT_EQ(result.errors, "");
}

std::string endOfInputReport(const std::string& address) {
  return testing::failureReport("Input past end of file", address);
}

std::string usageError(const std::string& problem) {
  return "wordswap: " + problem + "\nTry 'wordswap --help'.\n";
}

// The help screen comes with /? and /help in any letter case; -H and --HELP
// with it only after leading spaces ("  -h"): an argument that begins with
// "-" makes a command line of options, where they are unknown options.
TEST(HelpSwitch, SlashSwitchesShowTheHelpScreenDashSpellingsOnlyAfterLeadingSpaces) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/?"}, {"/help"}, {"/HELP"}, {"/Help"}, {"  /?"}, {"  --Help"}, {"  -h"}}) {
    SCOPED_TRACE(args[0]);
    expectRun(run(args, ""), kHelpScreen, 0);
  }
  for (const std::string option : {"-H", "--HELP"}) {
    const ProcessResult result = run({option}, "2\r");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, usageError("unknown option '" + option + "'"));
  }
}

// --help and -h give the usage of the options for scripts, on standard
// output, as a POSIX user expects of a tool with options; so do --help cut
// short and -h with other arguments, which were file names of the
// dialogue before.
TEST(HelpSwitch, DashDashHelpItsAbbreviationsAndDashHShowTheOptionsWhateverFollows) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--he"}, {"--h"}, {"-h", "x"}, {"x", "--help"}}) {
    SCOPED_TRACE(args[0]);
    expectRun(run(args, ""), std::string(scriptHelpText()), 0);
  }
}

// --version, or cut short; any other letter case only after leading spaces,
// since --VERSION is an unknown option, and "--version x" was a file name of
// the dialogue before.
TEST(HelpSwitch, VersionOptionPrintsTheVersionOtherCasesOnlyAfterLeadingSpaces) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--vers"}, {"--version", "x"}, {"  --Version"}}) {
    SCOPED_TRACE(args[0]);
    expectRun(run(args, ""), "wordswap " + std::string(kVersion) + "\n", 0);
  }
  const ProcessResult result = run({"--VERSION"}, "");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.errors, usageError("unknown option '--VERSION'"));
  // The form the build was given, three numbers.
  EXPECT_EQ(std::count(kVersion.begin(), kVersion.end(), '.'), 2);
}

// Text that only begins with a slash switch is a file name; dash words
// that were file names before (-x, --he, -h x) are options now.
TEST(HelpSwitch, TextThatOnlyBeginsWithTheSlashSwitchIsAFileNameADashWordMakesOptions) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/? "}, kBadName}, {{"/?", ""}, kBadName}, {{"/help", "me"}, kNotFound}, {{"/", "?"}, kBadName}};
  for (const auto& [args, report] : cases) {
    SCOPED_TRACE(args[0]);
    expectRun(run(args, "2\r"), kMenu + kLanguagePrompt + "2\r\n" + kProgress + report, 255);
  }
  const ProcessResult result = run({"-x"}, "2\r");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, usageError("unknown option '-x'"));
}

TEST(Dialogue, FileNameOnTheCommandLineGoesStraightToTheMenu) {
  expectRun(run({"prog.txt"}, "2\r"), kMenu + kLanguagePrompt + "2\r\n" + kProgress + kNotFound, 255);
}

TEST(Dialogue, AsksForTheFileNameWhenTheCommandLineIsEmpty) {
  expectRun(run({}, "  test.txt  \r\n2\r\n"),
            kFilePrompt + "  test.txt  \r\n\r\n" + kMenu + kLanguagePrompt + "2\r\n" + kProgress + kNotFound, 255);
  expectRun(run({"   "}, "\r5\r"),
            kFilePrompt + "\r\n\r\n" + kMenu + kLanguagePrompt + "5\r\n" + kProgress + kEmptyName, 255);
}

TEST(Dialogue, LineFeedsEndAnswersUnlessTheyFollowACarriageReturn) {
  // "\n\n": an empty file name, then an empty number (0).
  expectRun(run({}, "\n\n"),
            kFilePrompt + "\r\n\r\n" + kMenu + kLanguagePrompt + "\r\n" + kProgress + kEmptyName, 255);
  expectRun(run({}, "a\r\n\r\n"),
            kFilePrompt + "a\r\n\r\n" + kMenu + kLanguagePrompt + "\r\n" + kProgress + kNotFound, 255);
}

TEST(Dialogue, MalformedNumbersGetOneBlankLineTheMessageAndRedoFromStart) {
  expectRun(run({"p"}, "two\r1E39\r2.5%\r2,3\r 2.00000001 \r"),
            kMenu + kLanguagePrompt + "two\r\n" + kRedo +                        //
                kLanguagePrompt + "1E39\r\n\r\nOverflow" + kRedo +              //
                kLanguagePrompt + "2.5%\r\n\r\nType mismatch" + kRedo +         //
                kLanguagePrompt + "2,3\r\n" + kRedo +                           //
                kLanguagePrompt + " 2.00000001 \r\n" + kProgress + kNotFound,
            255);
}

TEST(Dialogue, ARejectedFileNameIsAskedAgain) {
  expectRun(run({}, "a, b\r\"a, b\"\r1\r"),
            kFilePrompt + "a, b\r\n" + kRedo + kFilePrompt + "\"a, b\"\r\n\r\n" + kMenu +
                kLanguagePrompt + "1\r\n" + kProgress + kBadName,
            255);
}

TEST(Dialogue, RedirectedInputEditsLikeTheKeyboard) {
  // Backspace, Home, Ctrl-End and Tab act on the answer before it is written.
  expectRun(run({"p"}, "3\b2\r"), kMenu + kLanguagePrompt + "2\r\n" + kProgress + kNotFound, 255);
  expectRun(run({"p"}, "99\x0b\x05" "4\r"), kMenu + kLanguagePrompt + "4\r\n" + kProgress + kNotFound, 255);
  expectRun(run({"p"}, "\t1\r"), kMenu + kLanguagePrompt + "        1\r\n" + kProgress + kNotFound, 255);
}

// With standard output redirected a beep is the byte BEL there, written
// when its key comes: before the answer, which is written whole at Enter.
TEST(Dialogue, ABeepIsTheByteBelOnRedirectedOutput) {
  using namespace std::string_literals;
  // Keys without a meaning: Ctrl-G, Ctrl-L, a NUL.
  expectRun(run({"p"}, "\a1\x0c\r"), kMenu + kLanguagePrompt + "\a\a1\r\n" + kProgress + kNotFound, 255);
  expectRun(run({"p"}, "1\0\r"s), kMenu + kLanguagePrompt + "\a1\r\n" + kProgress + kNotFound, 255);
  // At the file-name prompt, and again after "Redo from start".
  expectRun(run({}, "\0p\r\x07x\r1\r"s),
            kFilePrompt + "\ap\r\n\r\n" + kMenu + kLanguagePrompt + "\ax\r\n" + kRedo + kLanguagePrompt +
                "1\r\n" + kProgress + kNotFound,
            255);
  // A 256th character is refused with a beep.
  expectRun(run({"p"}, std::string(256, ' ') + "2\r"),
            kMenu + kLanguagePrompt + "\a\a" + std::string(255, ' ') + "\r\n" + kProgress + kNotFound, 255);
}

TEST(FailureReport, EndOfInputAtAPromptIsReportedWithStatus255AndNoKeyWait) {
  expectRun(run({}, ""), kFilePrompt + endOfInputReport("0101:0003"), 255);
  expectRun(run({"prog.txt"}, ""), kMenu + kLanguagePrompt + endOfInputReport("0101:0005"), 255);
  // Some characters typed, then the end: the answer is never written.
  expectRun(run({"prog.txt"}, "2"), kMenu + kLanguagePrompt + endOfInputReport("0101:0005"), 255);
  expectRun(run({"prog.txt"}, "x\r"),
            kMenu + kLanguagePrompt + "x\r\n" + kRedo + kLanguagePrompt + endOfInputReport("0101:0005"),
            255);
}

TEST(FailureReport, AClosedStandardInputIsTheEndOfInput) {
  const ScratchDir dir;
  ProcessOptions options;
  options.args = {"p"};
  options.closedInput = true;
  options.workingDir = dir.path();
  expectRun(testing::runProcess(testing::wordswapExecutable(), options),
            kMenu + kLanguagePrompt + endOfInputReport("0101:0005"), 255);
}

TEST(FailureReport, OutputThatCannotBeWrittenEndsTheRunWithStatus255) {
  const ScratchDir dir;
  ProcessOptions options;
  options.args = {"/?"};
  options.closedOutput = true;
  options.workingDir = dir.path();
  const ProcessResult result = testing::runProcess(testing::wordswapExecutable(), options);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.signal, 0);
}

TEST(Break, TheByte3EndsTheRunWithBreakAndStatus0) {
  expectRun(run({"p"}, "2\x03" "5\r"), kMenu + kLanguagePrompt + "*Break*", 0);
  expectRun(run({}, "\x03"), kFilePrompt + "*Break*", 0);
}

TEST(Break, SigintWhileAnAnswerIsReadActsAsTheBreakKey) {
  const ScratchDir dir;
  const auto outputPath = dir / "out";
  const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const testing::BackgroundRun child = testing::startInBackground({"p"}, out);
  ::close(out);
  const std::string expectedBeforeBreak = kMenu + kLanguagePrompt;
  // Once the prompt is out, the question has its break handler.
  testing::waitUntil([&] { return testing::readFileBytes(outputPath) == expectedBeforeBreak; });
  ASSERT_EQ(::write(child.input, "2", 1), 1);
  ::kill(child.pid, SIGINT);
  const int status = testing::waitForExit(child.pid);
  ::close(child.input);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testing::readFileBytes(outputPath), expectedBeforeBreak + "*Break*");
}

TEST(FailureReport, AClosedPipeOnStandardOutputIsAWriteFailureNotASignal) {
  int outputPipe[2];
  ASSERT_EQ(::pipe(outputPipe), 0);
  ::close(outputPipe[0]);  // nobody reads
  const testing::BackgroundRun child = testing::startInBackground({"/?"}, outputPipe[1]);
  ::close(outputPipe[1]);
  ::close(child.input);
  EXPECT_EQ(testing::waitForExit(child.pid), 255);
}

}  // namespace
}  // namespace wordswap
