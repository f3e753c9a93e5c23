#include "runtime/console/answer_reading.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// Blanks skipped before an answer and after it.
bool isOuterBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Blanks ignored inside a decimal number.
bool isInnerBlank(char c) { return isOuterBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipBlanks(std::string_view line, std::size_t& pos, bool (*isBlank)(char)) {
  while (pos < line.size() && isBlank(line[pos])) {
    ++pos;
  }
}

// A number as far as it has been read: its value and what the type marks
// need to know about how it was written.
struct ScannedNumber {
  float value = 0.0F;
  bool overflow = false;
  bool hasPoint = false;
  bool hasExponent = false;
  int fractionDigits = 0;
  std::optional<std::int64_t> wholeValue;  // exact, for a whole number that fits
};

// The digit's value in the base, or -1.
int digitValue(char c, int base) {
  int value = -1;
  if (isDigit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

// "&H1F", "&O17" or "&17": a whole number of up to 32 bits; one that fits
// in 16 bits is a signed 16-bit number. `pos` stands on the "&".
ScannedNumber scanBaseNumber(std::string_view line, std::size_t& pos) {
  ++pos;
  int base = 8;
  if (pos < line.size() && (line[pos] == 'H' || line[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < line.size() && (line[pos] == 'O' || line[pos] == 'o')) {
    ++pos;
  }
  std::uint64_t digits = 0;
  bool tooLong = false;
  for (int digit = 0; pos < line.size() && (digit = digitValue(line[pos], base)) >= 0; ++pos) {
    digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (digits > 0xFFFFFFFFU) {
      tooLong = true;
      digits = 0xFFFFFFFFU;  // keeps the arithmetic bounded; the number overflows anyway
    }
  }
  ScannedNumber number;
  if (tooLong) {
    number.overflow = true;
    return number;
  }
  const std::int64_t value =
      digits <= 0xFFFFU ? static_cast<std::int16_t>(static_cast<std::uint16_t>(digits))
                        : static_cast<std::int64_t>(digits);
  number.value = static_cast<float>(value);
  number.wholeValue = value;
  return number;
}

// Rounds 0.DIGITS x 10^position (DIGITS without leading zeros, not empty)
// once to single precision.
void roundToSingle(ScannedNumber& number, bool negative, std::string_view digits,
                   std::int64_t position) {
  // Beyond these positions the value is far outside the single range.
  if (position > 40) {
    number.overflow = true;
    return;
  }
  if (position < -50) {
    return;  // rounds to 0
  }
  std::string text = "0.";
  text += digits;
  text += 'e';
  text += std::to_string(position);
  float value = 0.0F;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  static_cast<void>(end);
  if (error == std::errc::result_out_of_range) {
    // Out of range is either above the largest value or below half the
    // smallest one; the position tells which.
    number.overflow = position > 0;
    return;
  }
  number.value = negative ? -value : value;
}

// An optional sign at `pos`: whether it is a minus.
bool scanSign(std::string_view line, std::size_t& pos) {
  if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
    return line[pos++] == '-';
  }
  return false;
}

bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The digits of a decimal number before its exponent, as written.
struct DecimalDigits {
  std::string significant;                // leading zeros dropped
  std::int64_t integerDigits = 0;         // significant digits before the point
  std::int64_t leadingFractionZeros = 0;  // zeros after the point before the first significant digit
  int fractionDigits = 0;                 // every digit after the point
  bool hasPoint = false;
};

// Counts one digit in: a leading zero is no significant digit.
void addDigit(DecimalDigits& digits, char c) {
  if (digits.hasPoint) {
    ++digits.fractionDigits;
  } else {
    ++digits.integerDigits;
  }
  if (!digits.significant.empty() || c != '0') {
    digits.significant += c;
  } else if (digits.hasPoint) {
    ++digits.leadingFractionZeros;
  } else {
    --digits.integerDigits;
  }
}

// Digits with at most one point, blanks inside ignored; `pos` ends on the
// first other character.
DecimalDigits scanDigits(std::string_view line, std::size_t& pos) {
  DecimalDigits digits;
  for (skipBlanks(line, pos, isInnerBlank); pos < line.size(); skipBlanks(line, pos, isInnerBlank)) {
    const char c = line[pos];
    if (isDigit(c)) {
      addDigit(digits, c);
    } else if (c == '.' && !digits.hasPoint) {
      digits.hasPoint = true;
    } else {
      break;
    }
    ++pos;
  }
  return digits;
}

// The exponent after an E or D mark: an optional sign and digits, blanks
// inside ignored, its size capped far beyond the single range.
std::int64_t scanExponent(std::string_view line, std::size_t& pos) {
  constexpr std::int64_t kExponentCap = 100000;
  skipBlanks(line, pos, isInnerBlank);
  const bool negative = scanSign(line, pos);
  std::int64_t exponent = 0;
  for (skipBlanks(line, pos, isInnerBlank); pos < line.size() && isDigit(line[pos]);
       skipBlanks(line, pos, isInnerBlank)) {
    exponent = std::min(exponent * 10 + (line[pos] - '0'), kExponentCap);
    ++pos;
  }
  return negative ? -exponent : exponent;
}

// The exact value of at most 18 significant digits.
std::int64_t wholeValueOf(std::string_view significant, bool negative) {
  std::int64_t whole = 0;
  for (const char c : significant) {
    whole = whole * 10 + (c - '0');
  }
  return negative ? -whole : whole;
}

// A decimal number: sign, digits with at most one point, an optional E or D
// exponent; blanks inside are ignored.
ScannedNumber scanDecimalNumber(std::string_view line, std::size_t& pos) {
  ScannedNumber number;
  const bool negative = scanSign(line, pos);
  const DecimalDigits digits = scanDigits(line, pos);
  number.hasPoint = digits.hasPoint;
  number.fractionDigits = digits.fractionDigits;
  std::int64_t exponent = 0;
  if (pos < line.size() && isExponentMark(line[pos])) {
    number.hasExponent = true;
    ++pos;
    exponent = scanExponent(line, pos);
  }
  if (!number.hasPoint && !number.hasExponent && digits.significant.size() <= 18) {
    number.wholeValue = wholeValueOf(digits.significant, negative);
  }
  if (!digits.significant.empty()) {
    // At most one of the two counts is not 0.
    roundToSingle(number, negative, digits.significant, exponent + digits.integerDigits - digits.leadingFractionZeros);
  }
  return number;
}

bool isTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&' || c == '@'; }

bool wholeWithin(const ScannedNumber& number, std::int64_t low, std::int64_t high) {
  return !number.hasPoint && !number.hasExponent && number.wholeValue.has_value() &&
         *number.wholeValue >= low && *number.wholeValue <= high;
}

bool typeMarkSuits(char mark, const ScannedNumber& number) {
  switch (mark) {
    case '%':
      return wholeWithin(number, std::numeric_limits<std::int16_t>::min(),
                         std::numeric_limits<std::int16_t>::max());
    case '&':
      return wholeWithin(number, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
    case '@':
      return !number.hasExponent && number.fractionDigits <= 4;
    default:  // '!' and '#'
      return true;
  }
}

NumberAnswer stopWith(int message) { return {NumberVerdict::Message, 0.0F, message}; }

}  // namespace

std::optional<std::string> readTextAnswer(std::string_view line) {
  std::size_t pos = 0;
  skipBlanks(line, pos, isOuterBlank);
  if (pos < line.size() && line[pos] == '"') {
    ++pos;
    const std::size_t closing = line.find('"', pos);
    if (closing == std::string_view::npos) {
      return std::string(line.substr(pos));
    }
    std::string value(line.substr(pos, closing - pos));
    pos = closing + 1;
    skipBlanks(line, pos, isOuterBlank);
    if (pos != line.size()) {
      return std::nullopt;
    }
    return value;
  }
  const std::size_t comma = line.find(',', pos);
  if (comma != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view value = line.substr(pos);
  while (!value.empty() && value.back() == ' ') {
    value.remove_suffix(1);
  }
  return std::string(value);
}

NumberAnswer readNumberAnswer(std::string_view line) {
  std::size_t pos = 0;
  skipBlanks(line, pos, isOuterBlank);
  const ScannedNumber number = pos < line.size() && line[pos] == '&' ? scanBaseNumber(line, pos)
                                                                     : scanDecimalNumber(line, pos);
  if (pos < line.size() && isTypeMark(line[pos])) {
    if (!typeMarkSuits(line[pos], number)) {
      return stopWith(err::TypeMismatch);
    }
    ++pos;
  }
  skipBlanks(line, pos, isOuterBlank);
  if (pos != line.size()) {
    return {};
  }
  if (number.overflow) {
    return stopWith(err::Overflow);
  }
  return {NumberVerdict::Accepted, number.value, 0};
}

}  // namespace wordswap
