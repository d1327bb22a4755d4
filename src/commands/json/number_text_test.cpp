/*
 * Pins the exact text that float_text and append_quoted produce, byte for byte.
 */
#include "commands/json/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corralix::json {
namespace {

TEST(FloatText, ShortestRoundTripInTheHostLayout) {
  // 1e15 with 1e16 and 0.00001 with 1e-6 lie on either side of the switch between plain and
  // exponent notation; 0.1 + 0.2 needs all 17 digits.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.0, "12.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {0.00001, "0.00001"},
      {1e-6, "1e-6"},
      {5e-324, "5e-324"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {250000.0, "250000.0"},
      {1234.5678, "1234.5678"},
      {1.5e-7, "1.5e-7"},
      {-2.5, "-2.5"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {0.000123, "0.000123"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.text;
}

TEST(QuotedText, EscapesOnlyQuotesBackslashesAndControlBytes) {
  std::string out;
  append_quoted(out, std::string("\"\\\t\n\x01\x7f\xc3\xb1/\x0b\x1f\b\f\r", 14));
  EXPECT_EQ(out, "\"\\\"\\\\\\t\\n\\u0001\x7f\xc3\xb1/\\u000b\\u001f\\b\\f\\r\"");
}

}  // namespace
}  // namespace corralix::json
