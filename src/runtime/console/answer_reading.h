// Reading a finished answer line as a text or as a number, free of any input or output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wordswap {

// The text an answer line holds, or nothing when the line is rejected (it
// holds more than one answer, or something after a closing double quote).
std::optional<std::string> readTextAnswer(std::string_view line);

enum class NumberVerdict {
  Accepted,  // `value` holds the number
  Rejected,  // not a number: "Redo from start"
  Message,   // stopped with the text of `message` before "Redo from start"
};

struct NumberAnswer {
  NumberVerdict verdict = NumberVerdict::Rejected;
  float value = 0.0F;
  int message = 0;  // err::Overflow or err::TypeMismatch with NumberVerdict::Message
};

// An answer line read as a single-precision number: decimal (blanks inside
// ignored, E or D exponent), or &H / &O / & whole numbers, with an optional
// type mark ! # % & @, rounded once from the decimal text to the nearest
// single-precision value.
NumberAnswer readNumberAnswer(std::string_view line);

}  // namespace wordswap
