// Reading answer lines as texts and as single-precision numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/console/answer_reading.h"
#include "runtime/failures/run_error.h"

namespace wordswap {
namespace {

// Plain text is rejected when it holds a comma; text that starts with a quote runs to the next
// quote and keeps its commas and outer spaces. Only blanks may follow the closing quote. Without a
// closing quote the trailing spaces stay, and a quote later in plain text is an ordinary
// character.
TEST(TextAnswer, ValuesQuotesAndRejections) {
  struct Case {
    std::string_view line;
    std::optional<std::string> value;  // nullopt: rejected
  };
  const Case cases[] = {
      {"  abc  ", "abc"},
      {"  test.txt  ", "test.txt"},
      {"Prog.TXT", "Prog.TXT"},
      {"\t\nabc", "abc"},
      {"abc\t", "abc\t"},  // only spaces are trimmed at the end
      {"", ""},
      {"   ", ""},
      {"\"one, two\"", "one, two"},
      {"  \"  a  \"  ", "  a  "},
      {"\"abc", "abc"},
      {"\"abc  ", "abc  "},
      {"\"\"", ""},
      {"a\"b", "a\"b"},
      {"one, two", std::nullopt},
      {",", std::nullopt},
      {"abc,", std::nullopt},
      {"\"abc\" x", std::nullopt},
      {"\"abc\",", std::nullopt},
      {"\"abc\"\t\n ", "abc"},
  };
  for (const Case& c : cases) {
    // Comparing optionals keeps an accepted empty text apart from a rejection; the brackets make
    // outer spaces visible in a failure.
    EXPECT_EQ(readTextAnswer(c.line), c.value) << '[' << c.line << ']';
  }
}

// A line and the verdict it must get; value counts only for Accepted and message only for Message,
// since expectNumberCases compares them in no other case.
struct NumberCase {
  std::string_view line;
  NumberVerdict verdict;
  float value = 0.0F;
  int message = 0;
};

NumberCase accepted(std::string_view line, float value) { return {line, NumberVerdict::Accepted, value}; }
NumberCase rejected(std::string_view line) { return {line, NumberVerdict::Rejected}; }
NumberCase stopped(std::string_view line, int message) {
  return {line, NumberVerdict::Message, 0.0F, message};
}

void expectNumberCases(std::initializer_list<NumberCase> cases) {
  for (const NumberCase& c : cases) {
    const NumberAnswer answer = readNumberAnswer(c.line);
    EXPECT_EQ(answer.verdict, c.verdict) << '[' << c.line << ']';
    if (c.verdict == NumberVerdict::Accepted) {
      // Bit for bit: the rounding is the point.
      std::uint32_t got = 0;
      std::uint32_t want = 0;
      // Comparing the bits also tells 0 from -0, which == would not: the answer "-" must give
      // positive zero.
      std::memcpy(&got, &answer.value, sizeof got);
      std::memcpy(&want, &c.value, sizeof want);
      EXPECT_EQ(got, want) << '[' << c.line << "] gives " << answer.value << ", not " << c.value;
    }
    if (c.verdict == NumberVerdict::Message) {
      EXPECT_EQ(answer.message, c.message) << '[' << c.line << ']';
    }
  }
}

// Blanks inside a number are skipped, so "1 2" is 12, and D works as E. Missing digits count as 0:
// "E5" gives 0, "1E" gives 1. The two long numbers are 1E-48 and 1E44 before their exponents, both
// outside single precision, so the exponent must be applied before the value is narrowed.
TEST(NumberAnswer, DecimalNumbersWithBlanksSignsAndExponents) {
  expectNumberCases({
      accepted("", 0.0F),           accepted("   ", 0.0F),       accepted("2", 2.0F),
      accepted("2.0", 2.0F),        accepted("+2", 2.0F),        accepted("02", 2.0F),
      accepted("2E0", 2.0F),        accepted("  2  ", 2.0F),     accepted("\t\n2\n", 2.0F),
      accepted("1 2", 12.0F),       accepted("- 1 . 5", -1.5F),  accepted("1 E 2", 100.0F),
      accepted("1D2", 100.0F),      accepted("1d-2", 0.01F),     accepted("1e+2", 100.0F),
      accepted("-0.5", -0.5F),      accepted(".5", 0.5F),        accepted("5.", 5.0F),
      accepted("E5", 0.0F),         accepted(".", 0.0F),         accepted("-", 0.0F),
      accepted("1E", 1.0F),         accepted("0E999999999", 0.0F),
      accepted("0.000000000000000000000000000000000000000000000001E40", 1E-8F),
      accepted("100000000000000000000000000000000000000000000E-40", 1E4F),
      rejected("two"),              rejected("2x"),              rejected("2,3"),
      rejected("1.2.3"),            rejected("2EX"),             rejected("2 ,"),
  });
}

// The next value above 2 is about 2.4E-7 away, so 2.0000001 is under half a step and falls back to
// 2, while 2.0000002 goes up. The smallest positive value is about 1.4E-45; 7E-46 is just under
// half of it and becomes 0.
TEST(NumberAnswer, RoundsTheDecimalTextOnceToSinglePrecision) {
  expectNumberCases({
      accepted("2.0000001", 2.0F),
      accepted("2.00000001", 2.0F),
      accepted("2.0000002", std::nextafter(2.0F, 3.0F)),
      accepted("0.99999997", std::nextafter(1.0F, 0.0F)),
      // Just above the midpoint between 1 and the next value: rounding
      // through double would land on the midpoint and go down to 1.
      accepted("1.000000059604644776", std::nextafter(1.0F, 2.0F)),
      accepted("1E38", 1E38F),
      accepted("3.4028235E38", FLT_MAX),
      accepted("-3.4028235E38", -FLT_MAX),
      // The midpoint between the largest value and 2^128 is
      // 3.40282356779...E38: below it the value rounds to the largest one.
      accepted("3.40282356E38", FLT_MAX),
      stopped("3.40282357E38", err::Overflow),
      stopped("3.4028236E38", err::Overflow),
      stopped("3.5E38", err::Overflow),
      stopped("1E39", err::Overflow),
      stopped("-1E39", err::Overflow),
      stopped("1E999999999999999999", err::Overflow),
      // Tiny values give no message.
      accepted("1.4E-45", std::nextafter(0.0F, 1.0F)),
      accepted("7E-46", 0.0F),
      accepted("1E-50", 0.0F),
      accepted("1E-999999999999", 0.0F),
  });
}

// Values from &H8000 to &HFFFF are read as signed 16-bit numbers: &HFFFF is 65535 - 65536 = -1.
// Larger ones stay positive, and &HFFFFFFFF, 4294967295, rounds to 4294967296. A bare & means
// octal: &17 is 1 * 8 + 7 = 15. Unlike in decimal numbers, a blank among the digits is refused.
TEST(NumberAnswer, HexadecimalAndOctalWholeNumbers) {
  expectNumberCases({
      accepted("&H1F", 31.0F),        accepted("&h1f", 31.0F),         accepted("  &HFFFF  ", -1.0F),
      accepted("&H8000", -32768.0F),  accepted("&H7FFF", 32767.0F),    accepted("&H10000", 65536.0F),
      accepted("&HFFFFFFFF", 4294967296.0F),                           accepted("&O17", 15.0F),
      accepted("&o17", 15.0F),        accepted("&17", 15.0F),          accepted("&H", 0.0F),
      stopped("&H100000000", err::Overflow),                           rejected("&18"),
      rejected("&H 1F"),              rejected("&HG"),                 rejected("&O9"),
  });
}

// A % needs a whole number from -32768 to 32767 written without point or exponent, & one in the
// signed 32-bit range, and @ at most four decimals and no exponent. 2147483647& fits but rounds to
// 2147483648. The order of checks shows in 1E39: with % it is a mismatch, with ! an overflow, and
// with x a rejection.
TEST(NumberAnswer, TypeMarksAcceptedOnlyWhereTheyFit) {
  expectNumberCases({
      accepted("2!", 2.0F),
      accepted("2.5#", 2.5F),
      accepted("2 !", 2.0F),
      accepted("2%", 2.0F),
      accepted("32767%", 32767.0F),
      accepted("-32768%", -32768.0F),
      accepted("&HFFFF%", -1.0F),
      accepted("2147483647&", 2147483648.0F),
      accepted("-2147483648&", -2147483648.0F),
      accepted("1.2345@", 1.2345F),
      accepted("12@", 12.0F),
      stopped("2.5%", err::TypeMismatch),
      stopped("2.%", err::TypeMismatch),
      stopped("32768%", err::TypeMismatch),
      stopped("2E0%", err::TypeMismatch),
      stopped("&H10000%", err::TypeMismatch),
      stopped("2147483648&", err::TypeMismatch),
      stopped("99999999999999999999999&", err::TypeMismatch),
      stopped("1.23456@", err::TypeMismatch),
      stopped("1E2@", err::TypeMismatch),
      // The mark is looked at before the end of the line and the range.
      stopped("2.5%x", err::TypeMismatch),
      stopped("1E39%", err::TypeMismatch),
      stopped("1E39!", err::Overflow),
      rejected("1E39x"),
      rejected("2!!"),
      rejected("2!x"),
      rejected("2&H"),
  });
}

}  // namespace
}  // namespace wordswap
