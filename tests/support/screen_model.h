// Test support: a small model of a VT100-style screen that interprets the escape sequences the program emits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordswap::testing {

// Interprets printable characters (with the right-margin wrap of xterm:
// the cursor waits in the last column until the next character), CR, LF,
// BEL, IND, DECSC/DECRC, and CSI A B C D H J K m r. Anything else fails the
// test that fed it.
class ScreenModel {
 public:
  ScreenModel(int rows, int columns);

  void feed(std::string_view bytes);
  // Writes text at the cursor as a program's plain output would.
  void put(std::string_view text) { feed(text); }

  std::string row(int index) const;  // without trailing spaces
  std::vector<std::string> rows() const;
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool pendingWrap() const { return pendingWrap_; }
  int beeps() const { return beeps_; }
  int scrollTop() const { return top_; }
  int scrollBottom() const { return bottom_; }

 private:
  void lineFeed();
  void csi(std::string_view parameters, char final);

  int rowsCount_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  int top_ = 0;
  int bottom_;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  int beeps_ = 0;
  std::string partial_;  // an escape sequence cut between two feeds
};

}  // namespace wordswap::testing
