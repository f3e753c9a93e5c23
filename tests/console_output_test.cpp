// The print operations' column arithmetic: room check, print zones, the screen's wrap at 80 columns.
#include <gtest/gtest.h>

#include <string>

#include "runtime/console/console_output.h"

namespace wordswap {
namespace {

// The outcome of one print: the bytes sent out and the column where the next print would start.
struct Printed {
  std::string bytes;
  int column;
};

// layOutPrint updates the position and appends to the bytes; starting both afresh keeps each case
// independent of the one before.
Printed print(int column, bool screen, std::string_view text, PrintEnd end) {
  OutputPosition position{column, screen};
  std::string bytes;
  layOutPrint(position, text, end, bytes);
  return {bytes, position.column};
}

// A negative count would turn into a huge size in the cast and make the string constructor throw.
std::string repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

TEST(PrintOperations, RoomCheckAndTheOperationsOwnEndings) {
  struct Case {
    const char* name;
    int column;
    bool screen;
    std::string text;
    PrintEnd end;
    std::string bytes;
    int columnAfter;
  };
  // A line break comes first when the column is not 0 and column plus length exceeds 80: 60 + 20
  // fits, 60 + 30 does not. Zone then fills up to the next multiple of 14 with at least one space,
  // so 41 goes to 42 and 42 to 56. From column 56 on there is no further zone and the line ends
  // instead.
  const Case cases[] = {
      {"empty line at 0", 0, false, "", PrintEnd::LineBreak, "\r\n", 0},
      {"empty line at 27 ends the line", 27, false, "", PrintEnd::LineBreak, "\r\n", 0},
      {"stay", 27, false, "abcde", PrintEnd::Stay, "abcde", 32},
      {"30 at 60 starts a new line", 60, false, repeat('x', 30), PrintEnd::Stay,
       "\r\n" + repeat('x', 30), 30},
      {"30 at 0 never breaks first", 0, false, repeat('x', 30), PrintEnd::Stay, repeat('x', 30), 30},
      {"20 at 60 still fits", 60, false, repeat('x', 20), PrintEnd::Stay, repeat('x', 20), 80},
      {"empty at 79 does not break", 79, false, "", PrintEnd::Stay, "", 79},
      {"empty beyond 80 breaks", 85, false, "", PrintEnd::Stay, "\r\n", 0},
      {"empty at 80 does not break", 80, false, "", PrintEnd::Stay, "", 80},
      {"text at 80 breaks", 80, true, "x", PrintEnd::Stay, "\r\nx", 1},
      {"zone: one space", 0, false, "1.) Portugese", PrintEnd::Zone, "1.) Portugese ", 14},
      {"zone: 14 characters, 14 spaces", 0, false, repeat('x', 14), PrintEnd::Zone,
       repeat('x', 14) + repeat(' ', 14), 28},
      {"zone: three spaces", 0, false, "3.) Italian", PrintEnd::Zone, "3.) Italian   ", 14},
      {"zone from 41 to 56", 0, false, repeat('x', 41), PrintEnd::Zone,
       repeat('x', 41) + ' ', 42},
      {"zone from 42 to 56", 42, false, "", PrintEnd::Zone, repeat(' ', 14), 56},
      {"zone from 55 to 56", 55, false, "", PrintEnd::Zone, " ", 56},
      {"zone at 56 ends the line", 56, false, "", PrintEnd::Zone, "\r\n", 0},
      {"text ending at 56", 0, false, repeat('x', 56), PrintEnd::Zone, repeat('x', 56) + "\r\n", 0},
      {"text ending at 70", 60, false, repeat('x', 10), PrintEnd::Zone, repeat('x', 10) + "\r\n", 0},
      {"zone beyond 80: break, then a whole zone", 90, false, "", PrintEnd::Zone,
       "\r\n" + repeat(' ', 14), 14},
  };
  for (const Case& c : cases) {
    const Printed printed = print(c.column, c.screen, c.text, c.end);
    EXPECT_EQ(printed.bytes, c.bytes) << c.name;
    EXPECT_EQ(printed.column, c.columnAfter) << c.name;
  }
}

TEST(PrintOperations, TheScreenWrapsBeforeTheEightyFirstCharacterAndRedirectedOutputNever) {
  // The wrap waits for the next character, so a full row of 80 followed by a line break gives one
  // CR LF and not two.
  EXPECT_EQ(print(0, true, repeat('x', 80), PrintEnd::LineBreak).bytes, repeat('x', 80) + "\r\n");
  EXPECT_EQ(print(0, true, repeat('x', 81), PrintEnd::LineBreak).bytes,
            repeat('x', 80) + "\r\n" + "x\r\n");
  EXPECT_EQ(print(0, true, repeat('x', 161), PrintEnd::Stay).bytes,
            repeat('x', 80) + "\r\n" + repeat('x', 80) + "\r\nx");
  // Redirected output is not wrapped, but its column counts on past 80, which is how the room
  // check can meet columns such as 85.
  const Printed redirected = print(0, false, repeat('x', 81), PrintEnd::Stay);
  EXPECT_EQ(redirected.bytes, repeat('x', 81));
  EXPECT_EQ(redirected.column, 81);

  // layOutText has no room check: 79 + 2 exceeds 80, yet "a" still fills the row and only "b"
  // moves to the next, leaving column 1.
  OutputPosition position{79, true};
  std::string bytes;
  layOutText(position, "ab", bytes);
  EXPECT_EQ(bytes, "a\r\nb");
  EXPECT_EQ(position.column, 1);
}

TEST(PrintOperations, TheLanguageMenuLinesUpOnZones) {
  // One position runs through all the calls, so each print starts in the column where the last one
  // ended.
  OutputPosition position;
  std::string bytes;
  layOutPrint(position, "1.) Portugese", PrintEnd::Zone, bytes);
  layOutPrint(position, "2.) French", PrintEnd::LineBreak, bytes);
  // 11 characters and 3 spaces reach column 14, as do the 13 characters and 1 space of the first
  // entry, so the second entries line up.
  layOutPrint(position, "3.) Italian", PrintEnd::Zone, bytes);
  layOutPrint(position, "4.) German", PrintEnd::LineBreak, bytes);
  layOutPrint(position, repeat('x', 27), PrintEnd::Stay, bytes);
  // 27 + 5 is 32, well within 80, so "Done." stays on the line of the text before it.
  layOutPrint(position, "Done.", PrintEnd::LineBreak, bytes);
  EXPECT_EQ(bytes, "1.) Portugese 2.) French\r\n3.) Italian   4.) German\r\n" + repeat('x', 27) +
                       "Done.\r\n");
}

}  // namespace
}  // namespace wordswap
