// Drawing the answer after its prompt: every edit leaves the screen and cursor right, with the program's own wraps at 80 columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console/answer_screen.h"
#include "support/screen_model.h"

namespace wordswap {
namespace {

using testing::ScreenModel;

// The screen is wider than the program's 80 columns, so that only the
// program's own wraps can put the answer on its next rows.
constexpr int kRows = 25;
constexpr int kTerminalWidth = 100;

class AnswerScreenTest : public ::testing::Test {
 protected:
  // Fills the rows above with text, then writes the prompt on row `row`.
  void startAt(int row, const std::string& prompt) {
    for (int i = 0; i < row; ++i) {
      model.put("line " + std::to_string(i) + "\r\n");
    }
    model.put(prompt);
    promptRow = row;
    this->prompt = prompt;
    screen = AnswerScreen{static_cast<int>(prompt.size()), {}, 0};
  }

  void show(const std::string& text, std::size_t cursor) {
    AnswerLine line{text, cursor, false};
    model.feed(redrawAnswer(screen, line));
    EXPECT_EQ(screen.shown, text);
    EXPECT_EQ(screen.cursor, cursor);
    expectScreen(text, cursor);
  }

  // The prompt and the answer in rows of 80 from the prompt's row, nothing
  // after them, and the cursor at the answer's cursor.
  void expectScreen(const std::string& shownText, std::size_t cursor) {
    const std::string all = prompt + shownText;
    for (int r = promptRow; r <= lastRow; ++r) {
      const std::size_t from = static_cast<std::size_t>(r - promptRow) * 80;
      std::string expected = from < all.size() ? all.substr(from, 80) : "";
      expected.erase(expected.find_last_not_of(' ') + 1);
      EXPECT_EQ(model.row(r), expected) << "row " << r << ", answer of " << shownText.size();
    }
    const std::size_t spot = prompt.size() + cursor;
    EXPECT_EQ(model.cursorRow(), promptRow + static_cast<int>(spot / 80)) << shownText.size();
    EXPECT_EQ(model.cursorColumn(), static_cast<int>(spot % 80)) << shownText.size();
    EXPECT_FALSE(model.pendingWrap());
  }

  ScreenModel model{kRows, kTerminalWidth};
  AnswerScreen screen;
  std::string prompt;
  int promptRow = 0;
  int lastRow = kRows - 1;  // the rows checked
};

const std::string kLanguagePrompt = "Enter the number of the language: ";
const std::string kFilePrompt = "Enter filename (should end with '.TXT'): ";

TEST_F(AnswerScreenTest, EditsOnOneRowRedrawTheAnswerAndPlaceTheCursor) {
  startAt(3, kLanguagePrompt);
  struct Step {
    std::string text;
    std::size_t cursor;
  };
  const Step steps[] = {
      {"3", 1},   {"3", 0},     {"2", 1},   {"2", 0},   {"12", 1},    {"12", 2},
      {"12 ", 3}, {"12 45", 5}, {"1245", 2}, {"12", 2}, {"", 0},      {"abcdefgh", 8},
      {"ab", 0},  {"xab", 1},   {"xab", 3}, {"", 0},
  };
  for (const Step& step : steps) {
    show(step.text, step.cursor);
  }
}

TEST_F(AnswerScreenTest, ALongAnswerWrapsAtColumn80AndShrinksCleanly) {
  startAt(2, kFilePrompt);
  std::string text;
  for (int i = 0; i < 255; ++i) {
    text += static_cast<char>('a' + i % 26);
    show(text, text.size());
  }
  // Insertions and deletions at the start move every later row.
  show("#" + text.substr(0, 254), 1);
  show(text.substr(0, 254), 0);
  for (std::size_t length : {200u, 120u, 39u, 38u, 37u, 0u}) {
    show(text.substr(0, length), 0);
  }
  // Cursor moves between rows, up and down.
  text.resize(255);
  show(text, 255);
  for (std::size_t cursor : {0u, 254u, 38u, 39u, 118u, 119u, 200u, 5u, 255u}) {
    show(text, cursor);
  }
  // Deleting from the end row by row.
  for (std::size_t length = 255; length-- > 0;) {
    show(text.substr(0, length), length);
  }
}

TEST_F(AnswerScreenTest, AnAnswerOnTheBottomLineScrollsTheScreenAsItGrows) {
  startAt(kRows - 1, kLanguagePrompt);
  const std::string text(100, 'x');
  show(text.substr(0, 45), 45);
  // Filling the bottom row exactly puts the cursor on a new row below it.
  promptRow = kRows - 2;
  show(text.substr(0, 46), 46);
  EXPECT_EQ(model.row(0), "line 1");
  show(text, 100);
  show(text, 3);
  show("abc", 3);
  EXPECT_EQ(model.row(kRows - 3), "line 23");
}

TEST_F(AnswerScreenTest, FinishingLeavesTheCursorAfterTheAnswerAndGivesItsColumn) {
  startAt(1, "");
  show("ab", 0);
  AnswerEnd end = finishAnswer(screen);
  model.feed(end.bytes);
  EXPECT_EQ(end.column, 2);
  EXPECT_EQ(model.cursorColumn(), 2);

  // An answer that ends in column 79 leaves the cursor waiting to wrap, so
  // the line break after it gives no blank line.
  show(std::string(80, 'q'), 10);
  AnswerScreen narrowScreen = screen;
  end = finishAnswer(screen);
  model.feed(end.bytes);
  EXPECT_EQ(end.column, 80);
  EXPECT_EQ(model.cursorRow(), 1);
  EXPECT_EQ(model.cursorColumn(), 80);
  model.put("\r\nnext");
  EXPECT_EQ(model.row(1), std::string(80, 'q'));
  EXPECT_EQ(model.row(2), "next");

  // The same on a terminal exactly 80 columns wide.
  ScreenModel narrow(kRows, 80);
  narrow.put("\r\n" + std::string(80, 'q') + "\r\n\x1b[1A\x1b[10C");
  narrow.feed(finishAnswer(narrowScreen).bytes);
  EXPECT_EQ(narrow.cursorRow(), 1);
  EXPECT_TRUE(narrow.pendingWrap());
  narrow.put("\r\nnext");
  EXPECT_EQ(narrow.row(1), std::string(80, 'q'));
  EXPECT_EQ(narrow.row(2), "next");

  AnswerScreen empty{34, {}, 0};
  end = finishAnswer(empty);
  EXPECT_EQ(end.bytes, "");
  EXPECT_EQ(end.column, 34);
}

TEST_F(AnswerScreenTest, EveryByteTakesOneCell) {
  startAt(0, "> ");
  model.feed(redrawAnswer(screen, AnswerLine{std::string("a\x01\x1a\x7f\xe9" "b", 6), 6, false}));
  EXPECT_EQ(model.row(0), "> aAZ??b");
  EXPECT_EQ(model.cursorColumn(), 8);
}

TEST(AnswerScreenBytes, EditsEmitFewStandardSequences) {
  struct Case {
    const char* what;
    AnswerScreen before;
    AnswerLine after;
    std::string bytes;
  };
  const std::string hundred(100, 'z');
  const Case cases[] = {
      {"a typed character", {10, "", 0}, {"a", 1, false}, "a"},
      {"a cursor move only", {10, "abc", 3}, {"abc", 2, false}, "\x1b[1D"},
      {"nothing changed", {10, "abc", 2}, {"abc", 2, false}, ""},
      {"a deletion in the middle", {10, "abc", 1}, {"ac", 1, false}, "c\x1b[K\x1b[1D"},
      {"the program's own wrap", {79, "", 0}, {"ab", 2, false}, "a\r\nb"},
      {"a row up", {0, hundred, 100}, {hundred, 5, false}, "\x1b[1A\x1b[15D"},
      {"a row down by line break", {0, hundred, 5}, {hundred, 90, false}, "\r\n\x1b[10C"},
      {"erasing a second row", {70, "abcdefghijklmn", 14}, {"", 0, false},
       "\x1b[1A\x1b[66C\x1b[K\r\n\x1b[K\x1b[1A\x1b[70C"},
  };
  for (Case c : cases) {
    EXPECT_EQ(redrawAnswer(c.before, c.after), c.bytes) << c.what;
  }
}

TEST_F(AnswerScreenTest, TheLabelRowTakesTheBottomLineWithoutDisturbingTheAnswer) {
  std::string labels;
  for (int n = 1; n <= 9; ++n) {
    labels += std::to_string(n) + std::string(7, ' ');
  }
  labels += "10";

  startAt(kRows - 1, kLanguagePrompt);
  show("abc", 1);
  model.feed(showLabelRow(screen, kRows));
  promptRow = kRows - 2;
  EXPECT_EQ(model.row(kRows - 1), labels);
  EXPECT_EQ(model.row(kRows - 2), kLanguagePrompt + "abc");
  EXPECT_EQ(model.cursorRow(), kRows - 2);
  EXPECT_EQ(model.cursorColumn(), 35);
  EXPECT_EQ(model.scrollBottom(), kRows - 2);

  // The answer grows past the row above the labels: the rest of the screen
  // scrolls, the labels stay.
  const std::string text(150, 'w');
  AnswerLine line{text, 150, false};
  model.feed(redrawAnswer(screen, line));
  EXPECT_EQ(model.row(kRows - 1), labels);
  EXPECT_EQ(model.row(kRows - 4), kLanguagePrompt + text.substr(0, 46));
  EXPECT_EQ(model.row(kRows - 2), text.substr(126));
  EXPECT_EQ(model.cursorColumn(), 24);

  model.feed(hideLabelRow(kRows));
  EXPECT_EQ(model.row(kRows - 1), "");
  EXPECT_EQ(model.scrollBottom(), kRows - 1);
  EXPECT_EQ(model.cursorRow(), kRows - 2);
  EXPECT_EQ(model.cursorColumn(), 24);
}

TEST_F(AnswerScreenTest, TheLabelRowBelowAShortScreenLeavesTheScreenAlone) {
  startAt(5, kLanguagePrompt);
  lastRow = kRows - 2;
  show("12", 2);
  model.feed(showLabelRow(screen, kRows));
  expectScreen("12", 2);  // no scroll: the prompt is still on its row
  EXPECT_EQ(model.row(kRows - 1).substr(0, 9), "1       2");
}

}  // namespace
}  // namespace wordswap
