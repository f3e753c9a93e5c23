// The whole console in a real terminal (tmux, 80x25): the dialogue screen, editing keys, long answers, break, the key wait, labels, redirected streams, and the terminal put back.
#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/console/terminal.h"
#include "support/process.h"
#include "support/table_fixture.h"
#include "support/tmux_session.h"

namespace wordswap {
namespace {

using testing::kTerminalRestored;
using testing::runAndReport;
using testing::ScratchDir;
using testing::TmuxSession;

// The prompts as a captured row shows them, without the trailing blank.
const std::string kFilePrompt = "Enter filename (should end with '.TXT'):";
const std::string kLanguagePrompt = "Enter the number of the language:";
constexpr int kFilePromptEnd = 41;      // the prompt's length, blank included
constexpr int kLanguagePromptEnd = 34;

const std::vector<std::string> kMenuRows = {
    "Select language to translate into:",
    "",
    "1.) Portugese 2.) French",
    "3.) Italian   4.) German",
    "5.) Spanish",
    "",
    kLanguagePrompt,
};

std::string labelRow() {
  std::string labels;
  for (int n = 1; n <= 9; ++n) {
    labels += std::to_string(n) + std::string(7, ' ');
  }
  return labels + "10";
}

bool contains(const TmuxSession::Screen& rows, std::string_view piece) {
  for (const std::string& row : rows) {
    if (row.find(piece) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }

  void start(const std::string& arguments, const std::string& term = "xterm-256color") {
    session.emplace(dir.path(), runAndReport(arguments), term);
  }

  // Waits for `rows` from row `first` on, and the cursor at (column, row).
  void expectScreen(int first, const std::vector<std::string>& rows, int column, int row) {
    const bool shown = session->waitFor([&](const TmuxSession::Screen& screen) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (screen[static_cast<std::size_t>(first) + i] != rows[i]) {
          return false;
        }
      }
      return true;
    });
    ASSERT_TRUE(shown) << session->dump();
    ASSERT_TRUE(session->waitForCursor(column, row)) << session->dump();
  }

  // The key that ends the key wait, typed once the pause before it is over
  // (keys typed during the pause are dropped). The message was on the screen
  // before the pause began.
  void hitKeyAfterPause(const std::string& key) {
    ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
      return contains(screen, "Hit any key to return to system");
    })) << session->dump();
    std::this_thread::sleep_for(kKeyWaitPause + std::chrono::milliseconds(300));
    session->sendKeys({key});
  }

  // Waits for the program's exit status and checks the terminal modes the
  // shell found after it.
  void expectEnd(std::string_view status) {
    const std::string exitRow = "[exit " + std::string(status) + "]";
    ASSERT_TRUE(session->waitFor([&](const TmuxSession::Screen& screen) {
      return contains(screen, exitRow) && contains(screen, kTerminalRestored);
    })) << session->dump();
  }

  // After the language answer the rest of the run belongs to the conversion
  // pass: it ends by itself, or with a report and its key wait.
  void finishTheRun() {
    ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
      return contains(screen, "[exit ") || contains(screen, "Hit any key to return to system");
    })) << session->dump();
    if (!contains(session->screen(), "[exit ")) {
      hitKeyAfterPause("q");
    }
    ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
      return contains(screen, "[exit ") && contains(screen, kTerminalRestored);
    })) << session->dump();
  }

  ScratchDir dir;
  std::optional<TmuxSession> session;
};

TEST_F(TerminalSession, TheDialogueScreenAndEditsThatChooseTheLanguage) {
  dir.write("FRENCH.bin", testing::tableFileBytes({{"Disp", "AFF"}}));
  dir.write("prog.txt", "\\START92\\\r\n\\COMMENT=\r\n\\NAME=demo\r\n\\FILE=DEMO.89P\r\n()\r\nDisp 1\r\n");
  start("");
  expectScreen(0, {kFilePrompt}, kFilePromptEnd, 0);
  session->type("prog.txt");
  expectScreen(0, {kFilePrompt + " prog.txt"}, 49, 0);
  session->sendKeys({"Enter"});
  std::vector<std::string> rows = {kFilePrompt + " prog.txt", ""};
  rows.insert(rows.end(), kMenuRows.begin(), kMenuRows.end());
  expectScreen(0, rows, kLanguagePromptEnd, 8);

  // "3", Left, "2" in overwrite mode gives 2.
  session->type("3");
  expectScreen(8, {kLanguagePrompt + " 3"}, 35, 8);
  session->sendKeys({"Left"});
  expectScreen(8, {kLanguagePrompt + " 3"}, 34, 8);
  session->type("2");
  expectScreen(8, {kLanguagePrompt + " 2"}, 35, 8);
  // Home, Ins, "+" inserts before it: +2, still French.
  session->sendKeys({"Home"});
  expectScreen(8, {kLanguagePrompt + " 2"}, 34, 8);
  session->sendKeys({"IC"});
  session->type("+");
  expectScreen(8, {kLanguagePrompt + " +2"}, 35, 8);
  session->sendKeys({"Enter"});
  expectScreen(8,
               {kLanguagePrompt + " +2", "", "Getting English commands...Done.",
                "Getting French commands...Done.", "Done. No errors reported.", "[exit 0]",
                std::string(kTerminalRestored)},
               0, 15);
  EXPECT_EQ(dir.read("temp.txt").substr(dir.read("prog.txt").size() - 8), "AFF 1\r\n");
}

TEST_F(TerminalSession, ARejectedAnswerGetsRedoFromStartAndThePromptAgain) {
  start("prog.txt", "screen");
  expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
  session->type("two");
  session->sendKeys({"Enter"});
  expectScreen(6, {kLanguagePrompt + " two", "", "Redo from start", kLanguagePrompt},
               kLanguagePromptEnd, 9);
  // Typed "x2", then the x deleted: the answer that is taken is 2.
  session->type("x2");
  expectScreen(9, {kLanguagePrompt + " x2"}, 36, 9);
  session->sendKeys({"Home", "DC"});
  expectScreen(9, {kLanguagePrompt + " 2"}, 34, 9);
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
    return screen[10].empty() && screen[11].rfind("Getting English commands...", 0) == 0;
  })) << session->dump();
  EXPECT_FALSE(contains(session->screen(), "Redo from start") &&
               session->screen()[12] == "Redo from start");
  finishTheRun();
}

TEST_F(TerminalSession, ALongFileNameWrapsPastColumn79AndIsEdited) {
  start("");
  expectScreen(0, {kFilePrompt}, kFilePromptEnd, 0);
  std::string name;
  for (int i = 0; i < 10; ++i) {
    name += "0123456789";
  }
  constexpr std::size_t fit = 80 - kFilePromptEnd;  // what the prompt's row holds
  const auto rowsOf = [&](const std::string& answer) {
    return std::vector<std::string>{kFilePrompt + " " + answer.substr(0, fit),
                                    answer.size() > fit ? answer.substr(fit) : ""};
  };
  // Filling the prompt's row puts the cursor on the next row.
  session->type(name.substr(0, fit));
  expectScreen(0, rowsOf(name.substr(0, fit)), 0, 1);
  session->type(name.substr(fit));
  expectScreen(0, rowsOf(name), 61, 1);

  session->sendKeys({"Home", "IC"});
  session->type("XY");
  const std::string edited = "XY" + name;
  expectScreen(0, rowsOf(edited), 43, 0);
  session->sendKeys({"End"});
  expectScreen(0, rowsOf(edited), 63, 1);
  for (int i = 0; i < 30; ++i) {
    session->sendKeys({"BSpace"});
  }
  const std::string shorter = edited.substr(0, 72);
  expectScreen(0, rowsOf(shorter), 33, 1);
  session->sendKeys({"C-Left"});  // one word: back to its start
  expectScreen(0, rowsOf(shorter), kFilePromptEnd, 0);
  session->sendKeys({"DC", "DC"});
  expectScreen(0, rowsOf(shorter.substr(2)), kFilePromptEnd, 0);
  // Ctrl-E deletes from the cursor to the end; the second row goes.
  session->sendKeys({"Right", "Right", "C-e"});
  expectScreen(0, {kFilePrompt + " 01", ""}, 43, 0);
  session->sendKeys({"Escape"});
  expectScreen(0, {kFilePrompt, ""}, kFilePromptEnd, 0);

  // Other terminals' sequences: rxvt's Home, xterm's SS3 End, the Linux
  // console's F1 (ignored).
  session->type("abc");
  expectScreen(0, {kFilePrompt + " abc"}, 44, 0);
  session->sendBytes("\x1b[7~");
  expectScreen(0, {kFilePrompt + " abc"}, kFilePromptEnd, 0);
  session->type("X");
  session->sendBytes("\x1b[[A");
  session->sendBytes("\x1bOF");
  session->type("d");
  expectScreen(0, {kFilePrompt + " Xbcd"}, 45, 0);

  // A 200-character name over four rows, then Enter: the menu follows it.
  session->sendKeys({"Escape"});
  expectScreen(0, {kFilePrompt}, kFilePromptEnd, 0);
  const std::string full(200, 'b');
  session->type(full);
  std::vector<std::string> rows = {kFilePrompt + " " + full.substr(0, fit), full.substr(fit, 80),
                                   full.substr(fit + 80, 80), full.substr(fit + 160), ""};
  rows.insert(rows.end(), kMenuRows.begin(), kMenuRows.end());
  session->sendKeys({"Enter"});
  expectScreen(0, rows, kLanguagePromptEnd, 11);
  session->sendKeys({"C-c"});
  expectScreen(11, {kLanguagePrompt + " *Break*", "Hit any key to return to system"}, 31, 12);
  hitKeyAfterPause("z");
  expectEnd("0");
}

TEST_F(TerminalSession, BreakShowsBreakAfterTheTextThenWaitsForOneKeyAndDropsTypeAhead) {
  start("prog.txt");
  expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
  session->type("123");
  session->sendKeys({"Left", "Left"});
  expectScreen(6, {kLanguagePrompt + " 123"}, 35, 6);
  // The break and keys typed right after it arrive together: those keys
  // are dropped and do not end the key wait.
  session->sendKeys({"C-c", "a", "b", "c"});
  expectScreen(6, {kLanguagePrompt + " 123*Break*", "Hit any key to return to system", ""}, 31, 7);
  std::this_thread::sleep_for(kKeyWaitPause + std::chrono::milliseconds(400));
  EXPECT_FALSE(contains(session->screen(), "[exit")) << session->dump();
  session->type("q");
  expectScreen(6, {kLanguagePrompt + " 123*Break*", "Hit any key to return to system", "[exit 0]",
                   std::string(kTerminalRestored)},
               0, 10);
  EXPECT_FALSE(dir.exists("temp.txt"));
}

TEST_F(TerminalSession, AFailureReportIsFollowedByTheKeyWait) {
  start("nosuch.txt");
  expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
  session->type("2");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
    return contains(screen, "[exit ") || contains(screen, "Hit any key to return to system");
  })) << session->dump();
  const TmuxSession::Screen rows = session->screen();
  std::size_t report = 0;
  while (report < rows.size() && rows[report].rfind("File not found in line 0 of module WORDSWAP at address ", 0) != 0) {
    ++report;
  }
  ASSERT_LT(report + 2, rows.size()) << session->dump();
  EXPECT_EQ(rows[report + 1], "");
  EXPECT_EQ(rows[report + 2], "Hit any key to return to system");
  hitKeyAfterPause("F5");  // a whole escape sequence is the one key
  expectEnd("255");
  EXPECT_EQ(session->screen()[report + 3], "[exit 255]") << session->dump();
}

TEST_F(TerminalSession, CtrlTShowsAndHidesTheLabelRowWithoutDisturbingTheAnswer) {
  start("prog.txt");
  expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
  session->type("12");
  session->sendKeys({"Left", "C-t"});
  expectScreen(6, {kLanguagePrompt + " 12"}, 35, 6);
  expectScreen(24, {labelRow()}, 35, 6);
  session->sendKeys({"End"});
  session->type("3");
  expectScreen(6, {kLanguagePrompt + " 123"}, 37, 6);
  EXPECT_EQ(session->screen()[24], labelRow());
  session->sendKeys({"C-t"});
  expectScreen(24, {""}, 37, 6);
  // Shown again, then the answer ends: the row goes with it.
  session->sendKeys({"C-t"});
  expectScreen(24, {labelRow()}, 37, 6);
  session->sendKeys({"C-c"});
  expectScreen(6, {kLanguagePrompt + " 123*Break*", "Hit any key to return to system"}, 31, 7);
  EXPECT_EQ(session->screen()[24], "");
  hitKeyAfterPause("q");
  expectEnd("0");
}

TEST_F(TerminalSession, AnAnswerOnTheBottomLineScrollsTheScreenAndTheLabelsStayBelowIt) {
  // Fill the screen so that the prompt lands on the bottom line.
  start("prog.txt", "xterm-256color");
  expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
  session.reset();
  session.emplace(dir.path(), "for i in $(seq 1 30); do echo line $i; done; " + runAndReport("prog.txt"));
  ASSERT_TRUE(session->waitForCursor(kLanguagePromptEnd, 24)) << session->dump();
  session->sendKeys({"C-t"});
  // The screen scrolled up one row to free the bottom line for the labels.
  expectScreen(23, {kLanguagePrompt, labelRow()}, kLanguagePromptEnd, 23);
  const std::string answer(60, '7');
  session->type(answer);
  expectScreen(22, {kLanguagePrompt + " " + answer.substr(0, 46), answer.substr(46), labelRow()},
               14, 23);
  session->sendKeys({"Escape"});
  expectScreen(22, {kLanguagePrompt, "", labelRow()}, kLanguagePromptEnd, 22);
  session->sendKeys({"C-c"});
  expectScreen(22, {kLanguagePrompt + " *Break*", "Hit any key to return to system"}, 31, 23);
  EXPECT_EQ(session->screen()[24], "");
  hitKeyAfterPause("q");
  expectEnd("0");
}

TEST_F(TerminalSession, SignalsThatEndTheRunPutTheTerminalBack) {
  const std::pair<int, const char*> signals[] = {{SIGTERM, "143"}, {SIGHUP, "129"}, {SIGUSR1, "138"}, {SIGALRM, "142"}};
  for (const auto& [signalNumber, status] : signals) {
    SCOPED_TRACE(signalNumber);
    start("prog.txt");
    expectScreen(0, kMenuRows, kLanguagePromptEnd, 6);
    session->type("4");
    session->sendKeys({"C-t"});
    expectScreen(24, {labelRow()}, 35, 6);
    const int pid = std::stoi(dir.read("wordswap.pid"));
    ASSERT_EQ(::kill(pid, signalNumber), 0);
    expectEnd(status);
    EXPECT_EQ(session->screen()[24], "") << session->dump();
    session.reset();
  }
}

TEST_F(TerminalSession, WithOutputRedirectedTheTypedAnswersAreShownOnTheTerminal) {
  start("> out.txt");
  ASSERT_TRUE(session->waitForCursor(0, 0)) << session->dump();
  ASSERT_TRUE(session->waitFor([this](const TmuxSession::Screen&) {
    return dir.exists("out.txt") && dir.read("out.txt") == kFilePrompt + " ";
  })) << session->dump();
  session->type("abc");
  session->sendKeys({"Left", "Left"});
  session->type("Z");
  expectScreen(0, {"aZc"}, 2, 0);
  session->sendKeys({"Enter"});
  expectScreen(0, {"aZc", ""}, 0, 1);
  session->type("9");
  session->sendKeys({"BSpace"});
  session->type("2");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
    return screen[1] == "2" && screen[2].rfind("[exit ", 0) == 0 && screen[3] == kTerminalRestored;
  })) << session->dump();
  const std::string output = dir.read("out.txt");
  EXPECT_EQ(output.rfind(kFilePrompt + " aZc\r\n\r\nSelect language to translate into:\r\n\r\n"
                                      "1.) Portugese 2.) French\r\n3.) Italian   4.) German\r\n",
                        0),
            0u)
      << output;
  EXPECT_NE(output.find("\r\n" + kLanguagePrompt + " 2\r\n\r\nGetting English commands..."),
            std::string::npos)
      << output;
}

// A key that beeps while the output is redirected writes BEL there when it
// is typed, before the answer, which is written at Enter; the terminal
// shows the answer without it.
TEST_F(TerminalSession, WithOutputRedirectedABeepIsWrittenThere) {
  start("> out.txt");
  ASSERT_TRUE(session->waitFor([this](const TmuxSession::Screen&) {
    return dir.exists("out.txt") && dir.read("out.txt") == kFilePrompt + " ";
  })) << session->dump();
  session->type("a");
  session->sendKeys({"C-g"});
  ASSERT_TRUE(session->waitFor([this](const TmuxSession::Screen&) {
    return dir.read("out.txt") == kFilePrompt + " \a";
  })) << session->dump();
  session->type("b");
  session->sendKeys({"Enter"});
  expectScreen(0, {"ab", ""}, 0, 1);
  session->sendKeys({"C-l"});
  session->type("2");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitFor([](const TmuxSession::Screen& screen) {
    return screen[1] == "2" && screen[2].rfind("[exit ", 0) == 0;
  })) << session->dump();
  const std::string output = dir.read("out.txt");
  EXPECT_EQ(output.rfind(kFilePrompt + " \aab\r\n\r\nSelect language", 0), 0u) << output;
  EXPECT_NE(output.find("\r\n" + kLanguagePrompt + " \a2\r\n\r\nGetting English commands..."), std::string::npos)
      << output;
}

TEST_F(TerminalSession, WithInputRedirectedTheAnswersAreShownAsTheyAreRead) {
  dir.write("answers.txt", "prog.txt\rtwo\r2\r");
  start("< answers.txt");
  std::vector<std::string> rows = {kFilePrompt + " prog.txt", ""};
  rows.insert(rows.end(), kMenuRows.begin(), kMenuRows.end() - 1);
  rows.insert(rows.end(), {kLanguagePrompt + " two", "", "Redo from start", kLanguagePrompt + " 2",
                           ""});
  ASSERT_TRUE(session->waitFor([&](const TmuxSession::Screen& screen) {
    return std::equal(rows.begin(), rows.end(), screen.begin()) && contains(screen, "[exit ") &&
           contains(screen, kTerminalRestored);
  })) << session->dump();
}

}  // namespace
}  // namespace wordswap
