// The signals that end a run: the hold that keeps them waiting, SIGINT once asked for, and every waiting new file
// removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "runtime/failures/ending_signals.h"
#include "runtime/files/line_writer.h"
#include "support/file_fixture.h"
#include "support/process.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::namesIn;
using testing::writerTo;

// What the hold keeps waiting: the ending signals, and SIGINT.
const std::vector<int> kHeldSignals = [] {
  std::vector<int> held(std::begin(testing::kEndingSignals), std::end(testing::kEndingSignals));
  held.push_back(SIGINT);
  return held;
}();

// Runs `body` in a child process, as if a run of its own: its exit status
// (100 when it raised a failure), or minus the signal that ended it.
int endingOf(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      body();
    } catch (...) {
      std::_Exit(100);
    }
    std::_Exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return -1000;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

using EndingSignals = InScratchFolder;

// Every ending signal, SIGINT among them, waits while the hold lasts and
// ends the process as soon as it is over.
TEST_F(EndingSignals, TheHoldKeepsEachSignalWaitingUntilItEnds) {
  for (const int signalNumber : kHeldSignals) {
    SCOPED_TRACE(signalNumber);
    const std::string mark = "held " + std::to_string(signalNumber);
    EXPECT_EQ(endingOf([&] {
                ::signal(signalNumber, SIG_DFL);
                {
                  const EndingSignalsHeld held;
                  ::raise(signalNumber);
                  dir.write(mark, "");
                }
                std::_Exit(1);
              }),
              -signalNumber);
    EXPECT_TRUE(dir.exists(mark));
  }
}

// SIGINT is ignored outside a question until the run asks for it to end
// the run; then it cleans up as the ending signals do. A run started with
// it ignored goes on ignoring it.
TEST_F(EndingSignals, AnInterruptEndsTheRunOnlyOnceAskedAndNeverWhenIgnoredAtStart) {
  dir.write("temp.txt", "old");
  EXPECT_EQ(endingOf([] {
              settleSignalsAtStart();
              LineWriter writer = writerTo("temp.txt");
              writer.writeLine("new");
              ::raise(SIGINT);
              alsoEndOnInterrupt();
              ::raise(SIGINT);
              std::_Exit(1);
            }),
            -SIGINT);
  EXPECT_EQ(dir.read("temp.txt"), "old");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"temp.txt"}));

  EXPECT_EQ(endingOf([] {
              ::signal(SIGINT, SIG_IGN);
              settleSignalsAtStart();
              alsoEndOnInterrupt();
              LineWriter writer = writerTo("temp.txt");
              ::raise(SIGINT);
              writer.writeLine("new");
              writer.commit();
            }),
            0);
  EXPECT_EQ(dir.read("temp.txt"), "new\r\n");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"temp.txt"}));
}

// New files are made one after another for as long as a run lasts, several
// may wait at once, and some are put in place while others wait: a signal
// removes every one still waiting, and only those.
TEST_F(EndingSignals, EveryWaitingNewFileIsRemovedHoweverManyCameBefore) {
  constexpr int kWaiting = 40;
  for (int i = 1; i <= kWaiting; i += 2) {
    dir.write("out" + std::to_string(i) + ".txt", "old");
  }
  EXPECT_EQ(endingOf([] {
              for (int i = 0; i < 1000; ++i) {
                LineWriter writer = writerTo("done.txt");
                writer.writeLine(std::to_string(i));
                writer.commit();
              }
              std::vector<LineWriter> waiting;
              for (int i = 1; i <= kWaiting; ++i) {
                waiting.push_back(writerTo("out" + std::to_string(i) + ".txt"));
                waiting.back().writeLine("new");
              }
              for (const int i : {1, 20, kWaiting}) {  // the oldest, one between, the latest
                waiting[static_cast<std::size_t>(i - 1)].commit();
              }
              ::raise(SIGUSR2);
              std::_Exit(1);
            }),
            -SIGUSR2);
  std::set<std::string> expected{"done.txt"};
  for (int i = 1; i <= kWaiting; ++i) {
    const std::string name = "out" + std::to_string(i) + ".txt";
    const bool putInPlace = i == 1 || i == 20 || i == kWaiting;
    if (putInPlace || i % 2 == 1) {
      expected.insert(name);
      EXPECT_EQ(dir.read(name), putInPlace ? "new\r\n" : "old") << name;
    }
  }
  EXPECT_EQ(dir.read("done.txt"), "999\r\n");
  EXPECT_EQ(namesIn(dir.path()), expected);
}

}  // namespace
}  // namespace wordswap
