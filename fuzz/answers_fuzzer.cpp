// Fuzz target: the text and number answer readers over any answer line,
// the plain decimal and &H/&O forms checked against simple models.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "runtime/console/answer_reading.h"
#include "runtime/failures/run_error.h"

namespace {

using wordswap::NumberAnswer;
using wordswap::NumberVerdict;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number with no blanks, type mark or D exponent: what
// strtof reads the same way (a digit before any exponent, at most 6
// exponent digits so strtof's exponent arithmetic stays exact).
bool isPlainDecimal(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  std::size_t digits = 0;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    if (isDigit(text[pos])) {
      ++digits;
    } else if (text[pos] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) {
    return false;
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      ++pos;
    }
    std::size_t exponentDigits = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
      ++exponentDigits;
    }
    if (exponentDigits == 0 || exponentDigits > 6) {
      return false;
    }
  }
  return pos == text.size();
}

void checkPlainDecimal(std::string_view line, const NumberAnswer& answer) {
  const std::string text(line);
  errno = 0;
  const float expected = std::strtof(text.c_str(), nullptr);
  if (std::isinf(expected)) {
    FUZZ_CHECK(answer.verdict == NumberVerdict::Message && answer.message == wordswap::err::Overflow);
    return;
  }
  FUZZ_CHECK(answer.verdict == NumberVerdict::Accepted);
  FUZZ_CHECK(answer.value == expected);
}

// "&H..." / "&O..." / "&..." followed by digits of the base and nothing else.
void checkBaseNumber(std::string_view line, const NumberAnswer& answer) {
  std::size_t pos = 1;
  int base = 8;
  if (pos < line.size() && (line[pos] == 'H' || line[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < line.size() && (line[pos] == 'O' || line[pos] == 'o')) {
    ++pos;
  }
  std::uint64_t value = 0;
  bool tooLong = false;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    int digit = -1;
    if (isDigit(c)) {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0 || digit >= base) {
      return;  // not of this simple form
    }
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    tooLong = tooLong || value > 0xFFFFFFFFU;
    value &= 0xFFFFFFFFFU;  // stays bounded; only whether it passed 32 bits matters
  }
  if (tooLong) {
    FUZZ_CHECK(answer.verdict == NumberVerdict::Message && answer.message == wordswap::err::Overflow);
    return;
  }
  const double expected = value <= 0xFFFF ? static_cast<double>(static_cast<std::int16_t>(value))
                                          : static_cast<double>(value);
  FUZZ_CHECK(answer.verdict == NumberVerdict::Accepted);
  FUZZ_CHECK(answer.value == static_cast<float>(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  // A text answer is always one unbroken piece of the line.
  const std::optional<std::string> text = wordswap::readTextAnswer(line);
  if (text) {
    FUZZ_CHECK(text->size() <= line.size());
    FUZZ_CHECK(line.find(*text) != std::string_view::npos);
  } else {
    FUZZ_CHECK(line.find_first_of(",\"") != std::string_view::npos);
  }

  const NumberAnswer number = wordswap::readNumberAnswer(line);
  switch (number.verdict) {
    case NumberVerdict::Accepted:
      FUZZ_CHECK(std::isfinite(number.value));
      break;
    case NumberVerdict::Message:
      FUZZ_CHECK(number.message == wordswap::err::Overflow ||
                 number.message == wordswap::err::TypeMismatch);
      break;
    case NumberVerdict::Rejected:
      break;
  }
  if (isPlainDecimal(line)) {
    checkPlainDecimal(line, number);
  } else if (!line.empty() && line[0] == '&') {
    checkBaseNumber(line, number);
  }
  return 0;
}
