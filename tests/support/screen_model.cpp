/*
 * Keeps a grid of character cells and a cursor, and applies to them the bytes a program writes.
 * feed sorts its input into printable characters, control bytes and escape sequences, handing CSI
 * sequences to csi and line feeds to lineFeed. All three work on the same cursor, scroll region
 * and pending wrap. Rows and columns are held counted from 0, while positions in CSI parameters
 * count from 1.
 */
#include "support/screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace wordswap::testing {

ScreenModel::ScreenModel(int rows, int columns)
    : rowsCount_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' ')), bottom_(rows - 1) {}

std::string ScreenModel::row(int index) const {
  std::string text = cells_.at(static_cast<std::size_t>(index));
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScreenModel::rows() const {
  std::vector<std::string> all;
  all.reserve(static_cast<std::size_t>(rowsCount_));
  for (int i = 0; i < rowsCount_; ++i) {
    all.push_back(row(i));
  }
  return all;
}

void ScreenModel::lineFeed() {
  pendingWrap_ = false;
  // At the bottom margin the region scrolls instead: its top row goes and a blank one comes in at
  // bottom_, which puts the rows below the region back in their places. A cursor below the region
  // moves down to the last row and stays there without scrolling.
  if (row_ == bottom_) {
    cells_.erase(cells_.begin() + top_);
    cells_.insert(cells_.begin() + bottom_, std::string(static_cast<std::size_t>(columns_), ' '));
  } else if (row_ < rowsCount_ - 1) {
    ++row_;
  }
}

void ScreenModel::csi(std::string_view parameters, char final) {
  std::vector<int> numbers;
  std::string current;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current += c;
    }
  }
  // The last number has no semicolon after it. Empty parameters thus give a single 0, so
  // numbers[0] exists in every case.
  numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
  // A missing or zero parameter counts as 1 for movements and positions; K and r read numbers[0]
  // itself.
  const int n = std::max(1, numbers[0]);
  auto& line = cells_[static_cast<std::size_t>(row_)];
  pendingWrap_ = false;
  switch (final) {
    case 'A':
      // The margin stops only a cursor that starts at or below it: with top_ = 5, going up 4 from
      // row 7 ends at row 5, but from row 3 at row 0.
      row_ = std::max(row_ >= top_ ? top_ : 0, row_ - n);
      break;
    case 'B':
      row_ = std::min(row_ <= bottom_ ? bottom_ : rowsCount_ - 1, row_ + n);
      break;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + n);
      break;
    case 'D':
      column_ = std::max(0, column_ - n);
      break;
    case 'H':
      // "3;10" puts the cursor at row 2, column 9; positions off the screen are drawn in to its
      // edge.
      row_ = std::clamp(n - 1, 0, rowsCount_ - 1);
      column_ = numbers.size() > 1 ? std::clamp(std::max(1, numbers[1]) - 1, 0, columns_ - 1) : 0;
      break;
    case 'K':
      if (numbers[0] == 2) {
        line.assign(static_cast<std::size_t>(columns_), ' ');
      } else if (numbers[0] == 0) {
        line.replace(static_cast<std::size_t>(column_), std::string::npos,
                     static_cast<std::size_t>(columns_ - column_), ' ');
      } else {
        ADD_FAILURE() << "unexpected EL " << numbers[0];
      }
      break;
    case 'm':
      break;
    case 'r':
      top_ = parameters.empty() ? 0 : numbers[0] - 1;
      // Both margins are inclusive: "2;24" gives top_ = 1 and bottom_ = 23. Setting them also
      // sends the cursor home.
      bottom_ = parameters.empty() || numbers.size() < 2 ? rowsCount_ - 1 : numbers[1] - 1;
      row_ = 0;
      column_ = 0;
      break;
    default:
      ADD_FAILURE() << "unexpected CSI " << parameters << final;
  }
}

void ScreenModel::feed(std::string_view input) {
  // A sequence cut off by the end of the last feed is read again from its ESC, now with the new
  // bytes behind it.
  std::string bytes = partial_ + std::string(input);
  partial_.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1b') {
      if (i + 1 >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      const char next = bytes[i + 1];
      if (next == '[') {
        std::size_t end = i + 2;
        // Bytes from 0x40 to 0x7E end a CSI sequence, so "2;5H" splits into the parameters "2;5"
        // and the final 'H'.
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
          ++end;
        }
        if (end == bytes.size()) {
          partial_ = bytes.substr(i);
          return;
        }
        csi(std::string_view(bytes).substr(i + 2, end - i - 2), bytes[end]);
        // This is the final byte; the loop's own step moves past it.
        i = end;
      } else {
        if (next == 'D') {
          lineFeed();
        } else if (next == '7') {
          savedRow_ = row_;
          savedColumn_ = column_;
        } else if (next == '8') {
          row_ = savedRow_;
          column_ = savedColumn_;
          pendingWrap_ = false;
        } else {
          ADD_FAILURE() << "unexpected ESC " << next;
        }
        ++i;
      }
    } else if (c == '\r') {
      column_ = 0;
      pendingWrap_ = false;
    } else if (c == '\n') {
      // The column stays as it is, since only CR returns to column 0.
      lineFeed();
    } else if (c == '\a') {
      ++beeps_;
    } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
      ADD_FAILURE() << "control byte " << static_cast<int>(c) << " written to the screen";
    } else {
      // With 80 columns the 80th character leaves the cursor in column 79, and only the 81st moves
      // it to the next row. A CR or LF in between clears the flag, so a full row followed by CR LF
      // takes one line feed, not two.
      if (pendingWrap_) {
        column_ = 0;
        lineFeed();
      }
      cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = c;
      if (column_ == columns_ - 1) {
        pendingWrap_ = true;
      } else {
        ++column_;
      }
    }
  }
}

}  // namespace wordswap::testing
