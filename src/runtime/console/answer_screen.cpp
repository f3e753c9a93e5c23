// Redrawing the answer. The escape sequences emitted, all of them VT100 /
// ECMA-48 standard and understood by xterm, VT220, rxvt, the Linux console,
// screen and tmux:
//
//   CR LF         go down a row, to column 0 (scrolls at the bottom)
//   CR            column 0 of the row
//   ESC [ n A     CUU: cursor up n rows
//   ESC [ n B     CUD: cursor down n rows (only to rows known to exist)
//   ESC [ n C     CUF: cursor right n columns
//   ESC [ n D     CUB: cursor left n columns
//   ESC [ K       EL: erase to the end of the row
//   ESC [ 7 m     SGR reverse video (a byte that has no glyph, the labels)
//   ESC [ m       SGR normal video
//   ESC D         IND: down a row, scrolling at the bottom, same column
//   ESC 7, ESC 8  DECSC / DECRC: save and restore the cursor
//   ESC [ t ; b r DECSTBM: scrolling region rows t to b; ESC [ r: whole screen
//   ESC [ r ; 1 H CUP: row r, column 1
//   ESC [ 2 K     EL: erase the whole row
//
// The terminal's own wrap at its right margin is never relied on: after the
// 80th column the next character is preceded by CR LF.
#include "runtime/console/answer_screen.h"

#include <algorithm>

#include "runtime/console/console_output.h"

namespace wordswap {
namespace {

std::string csi(int count, char final) {
  return "\x1b[" + std::to_string(count) + final;
}

// Draws bytes and moves the cursor, knowing where it stands. Column 80 is
// the pending-wrap state after a character was written in column 79.
struct Pen {
  int row = 0;
  int column = 0;
  std::string out;

  void clearPendingWrap() {
    if (column == kLineWidth) {
      out += '\r';
      column = 0;
    }
  }

  void moveTo(int targetRow, int targetColumn) {
    if (targetRow > row) {
      for (; row < targetRow; ++row) {
        out += "\r\n";
      }
      column = 0;
    } else {
      clearPendingWrap();
      if (targetRow < row) {
        out += csi(row - targetRow, 'A');
        row = targetRow;
      }
    }
    if (targetColumn == column) {
      return;
    }
    if (targetColumn == 0) {
      out += '\r';
    } else if (targetColumn > column) {
      out += csi(targetColumn - column, 'C');
    } else {
      out += csi(column - targetColumn, 'D');
    }
    column = targetColumn;
  }

  // One cell per byte: printable ASCII as itself, a control character as
  // its letter in reverse video (Ctrl-Z as a reverse Z), any other byte as a
  // reverse question mark.
  void write(unsigned char byte) {
    if (column == kLineWidth) {
      out += "\r\n";
      ++row;
      column = 0;
    }
    if (byte >= 32 && byte < 127) {
      out += static_cast<char>(byte);
    } else {
      out += "\x1b[7m";
      out += byte < 32 ? static_cast<char>(byte + 64) : '?';
      out += "\x1b[m";
    }
    ++column;
  }
};

int rowOf(const AnswerScreen& screen, std::size_t index) {
  return (screen.promptColumn + static_cast<int>(index)) / kLineWidth;
}
int columnOf(const AnswerScreen& screen, std::size_t index) {
  return (screen.promptColumn + static_cast<int>(index)) % kLineWidth;
}

Pen penAtCursor(const AnswerScreen& screen) {
  return {rowOf(screen, screen.cursor), columnOf(screen, screen.cursor), {}};
}

}  // namespace

std::string redrawAnswer(AnswerScreen& screen, const AnswerLine& line) {
  const std::string& before = screen.shown;
  const std::string& after = line.text;
  const std::size_t common = std::min(before.size(), after.size());
  const std::size_t first = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(common),
                    after.begin())
          .first -
      before.begin());

  Pen pen = penAtCursor(screen);
  if (first < after.size() || before.size() > after.size()) {
    pen.moveTo(rowOf(screen, first), columnOf(screen, first));
    for (std::size_t i = first; i < after.size(); ++i) {
      pen.write(static_cast<unsigned char>(after[i]));
    }
    if (before.size() > after.size()) {
      if (pen.column == kLineWidth) {
        pen.out += "\r\n";
        ++pen.row;
        pen.column = 0;
      }
      pen.out += "\x1b[K";
      for (const int lastRow = rowOf(screen, before.size() - 1); pen.row < lastRow; ++pen.row) {
        pen.out += "\r\n\x1b[K";
        pen.column = 0;
      }
    }
  }
  const std::size_t cursor = std::min(line.cursor, after.size());
  screen.shown = after;
  screen.cursor = cursor;
  pen.moveTo(rowOf(screen, cursor), columnOf(screen, cursor));
  return std::move(pen.out);
}

AnswerEnd finishAnswer(AnswerScreen& screen) {
  const std::size_t length = screen.shown.size();
  Pen pen = penAtCursor(screen);
  if (length == 0 || columnOf(screen, length) != 0) {
    pen.moveTo(rowOf(screen, length), columnOf(screen, length));
    screen.cursor = length;
    return {std::move(pen.out), pen.column};
  }
  // The answer fills its last row: write its last character again, which
  // leaves the cursor waiting to wrap, as a printed text would.
  pen.moveTo(rowOf(screen, length - 1), columnOf(screen, length - 1));
  pen.write(static_cast<unsigned char>(screen.shown.back()));
  screen.cursor = length;
  return {std::move(pen.out), kLineWidth};
}

std::string showLabelRow(const AnswerScreen& screen, int rows) {
  const int cursorRow = rowOf(screen, screen.cursor);
  const int lastRow =
      std::max(cursorRow, screen.shown.empty() ? 0 : rowOf(screen, screen.shown.size() - 1));
  std::string out;
  // Free the bottom line: a line feed from the answer's last row scrolls the
  // screen only when that row is the bottom one; then back to the cursor.
  if (lastRow > cursorRow) {
    out += csi(lastRow - cursorRow, 'B');
  }
  out += "\x1b" "D";
  out += csi(lastRow - cursorRow + 1, 'A');
  out += "\x1b" "7\x1b[1;" + std::to_string(rows - 1) + "r";
  out += "\x1b[" + std::to_string(rows) + ";1H\x1b[2K";
  // Ten labels of eight columns: the key's number, a reverse-video field
  // (the keys have no texts), a space; 79 columns, so nothing wraps.
  for (int number = 1; number <= 10; ++number) {
    const std::string digits = std::to_string(number);
    out += digits + "\x1b[7m" + std::string(7 - digits.size(), ' ') + "\x1b[m";
    if (number < 10) {
      out += ' ';
    }
  }
  out += "\x1b" "8";
  return out;
}

std::string hideLabelRow(int rows) {
  return "\x1b" "7\x1b[r\x1b[" + std::to_string(rows) + ";1H\x1b[2K\x1b" "8";
}

}  // namespace wordswap
