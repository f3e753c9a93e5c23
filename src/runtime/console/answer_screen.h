// The bytes that draw an answer after its prompt and keep it right after every edit: pure functions, no terminal.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/console/line_editor.h"

namespace wordswap {

// What the screen shows of the answer being typed. Rows count from the
// prompt's row (0); the program wraps at its own 80 columns, whatever the
// terminal's width, so the answer's character i stands in row
// (promptColumn + i) / 80, column (promptColumn + i) % 80. The terminal's
// cursor always stands on a real cell, never in the pending-wrap state.
struct AnswerScreen {
  int promptColumn = 0;    // 0-79
  std::string shown;       // the answer's bytes as they are drawn
  std::size_t cursor = 0;  // the index at which the terminal's cursor stands
};

// The bytes that bring the screen from what `screen` says to `line` (text
// and cursor); `screen` is updated. Writes only from the first character that
// changed, erases what remains of a longer old answer, and goes down only by
// line breaks, so rows that pass the bottom of the screen scroll it.
std::string redrawAnswer(AnswerScreen& screen, const AnswerLine& line);

// The bytes that leave the cursor right after the answer, and the column
// there as the console counts it: an answer that ends in column 79 leaves
// column 80, the cursor waiting to wrap as after any printed text.
struct AnswerEnd {
  std::string bytes;
  int column = 0;
};
AnswerEnd finishAnswer(AnswerScreen& screen);

// The function-key label row on the bottom line (`rows` is the screen's
// height). Showing it first scrolls the screen up by a line if the answer
// reaches the bottom line, then keeps the bottom line out of the scrolling
// region, so that the answer can grow without touching the labels. Hiding
// it gives the whole screen back to scrolling and erases the row. Both keep
// the cursor where it is.
std::string showLabelRow(const AnswerScreen& screen, int rows);
std::string hideLabelRow(int rows);

}  // namespace wordswap
