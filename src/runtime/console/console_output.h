// The three print operations and the output column, over standard output.
#pragma once

#include <string>
#include <string_view>

namespace wordswap {

inline constexpr int kLineWidth = 80;
inline constexpr int kZoneWidth = 14;

// Prints the text, then a line break.
void printLine(std::string_view text);
// Prints the text, then moves on to the next print zone (or ends the line).
void printZoned(std::string_view text);
// Prints the text; the next output continues right after it.
void printStay(std::string_view text);

// The building blocks of the print operations, also used by the questions
// and the endings: the characters of a text without the room check (the
// column grows, and on the screen the text wraps at column 80), and one
// line break (CR LF; the column becomes 0).
void outputText(std::string_view text);
void outputLineBreak();
// A beep: the byte BEL (7) on standard output. It takes no column.
void outputBeep();

// The number of character positions used on the current output line.
int outputColumn() noexcept;
// Tells the console where the terminal's cursor stands after an answer was
// drawn on standard output, so that later output wraps and zones right.
void noteOutputColumn(int column) noexcept;

// A failure to write to standard output raises RunError 57 "Device I/O error".

// The column arithmetic behind the operations above, free of any output:
// each appends the bytes to be written to `bytes` and moves the position.
struct OutputPosition {
  int column = 0;
  bool screen = false;  // a terminal: a character beyond column 79 goes to the next line
};

enum class PrintEnd { LineBreak, Zone, Stay };

void layOutText(OutputPosition& position, std::string_view text, std::string& bytes);
void layOutLineBreak(OutputPosition& position, std::string& bytes);
// The room check, the text, and the print operation's own ending.
void layOutPrint(OutputPosition& position, std::string_view text, PrintEnd end, std::string& bytes);

}  // namespace wordswap
