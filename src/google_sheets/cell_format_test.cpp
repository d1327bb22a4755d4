#include "google_sheets/cell_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "google_sheets/unicode_text.hpp"

namespace corralix::google_sheets {
namespace {

struct AmountCase {
  double amount;
  std::string expected;
};

TEST(CellFormat, DollarCutsTowardZeroAndSaturates) {
  const std::vector<AmountCase> cases = {
      {150.99, "$150"},
      {-12.7, "$-12"},
      {0.4, "$0"},
      {-0.4, "$0"},
      {0.0, "$0"},
      {1e300, "$9223372036854775807"},
      {-1e300, "$-9223372036854775808"},
      {9223372036854775808.0, "$9223372036854775807"},
      {9223372036854774784.0, "$9223372036854774784"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_dollar(c.amount), c.expected) << c.amount;
}

TEST(CellFormat, PositiveOnlyFormatsShowADashOtherwise) {
  EXPECT_EQ(format_dollar_if_positive(0.75), "$0");
  EXPECT_EQ(format_dollar_if_positive(0.0), "-");
  EXPECT_EQ(format_dollar_if_positive(-5), "-");
  EXPECT_EQ(format_bolivar_if_positive(350.5), "Bs.350");
  EXPECT_EQ(format_bolivar_if_positive(-5), "-");
  EXPECT_EQ(format_deduction_if_positive(450.9), "-$450");
  EXPECT_EQ(format_deduction_if_positive(0.0), "-");
}

TEST(CellFormat, RoundingUsesTheExactValueAndHalfToEven) {
  const std::vector<AmountCase> whole = {
      {2.5, "$2"},
      {3.5, "$4"},
      {2.4, "$2"},
      {-2.5, "$-2"},
      {-12.7, "$-13"},
      {10.0, "$10"},
      {1e22, "$10000000000000000000000"},
  };
  for (const auto& c : whole) EXPECT_EQ(format_rounded(c.amount), c.expected) << c.amount;
  const std::vector<AmountCase> cents = {
      {1.5, "$1.50"},
      {0.125, "$0.12"},
      {0.375, "$0.38"},
      {0.6, "$0.60"},
      {2.4, "$2.40"},
      // 2.675 is stored just below 2.675, so it rounds down.
      {2.675, "$2.67"},
      {-0.005, "$-0.01"},
  };
  for (const auto& c : cents) EXPECT_EQ(format_rounded_to_cents(c.amount), c.expected) << c.amount;
}

TEST(CellFormat, CountsAndLitres) {
  EXPECT_EQ(format_count(-5), "-5");
  EXPECT_EQ(format_count(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(format_litres(120), "120 L");
  EXPECT_EQ(format_litres(-3), "-3 L");
}

TEST(CellFormat, KilogramsInTheShortestFormWithoutExponent) {
  const std::vector<AmountCase> cases = {
      {35.0, "35 kg"},
      {35.5, "35.5 kg"},
      {0.0, "0 kg"},
      {32.0, "32 kg"},
      {0.1, "0.1 kg"},
      {1e-7, "0.0000001 kg"},
      {1e21, "1000000000000000000000 kg"},
      {123456.789, "123456.789 kg"},
      {-2.25, "-2.25 kg"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_kilograms(c.amount), c.expected) << c.amount;
  EXPECT_EQ(format_kilograms(1e300), "1" + std::string(300, '0') + " kg");
  EXPECT_EQ(format_kilograms(std::nullopt), "-");
}

TEST(CellFormat, UpperCaseUsesTheFullUnicodeMapping) {
  EXPECT_EQ(format_upper_case("pagado"), "PAGADO");
  EXPECT_EQ(format_upper_case("ß"), "SS");
  EXPECT_EQ(format_upper_case("nómina ñ"), "NÓMINA Ñ");
  EXPECT_EQ(format_upper_case(""), "");
}

TEST(UnicodeText, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_unicode_whitespace("  Finanzas \t\n"), "Finanzas");
  EXPECT_EQ(trim_unicode_whitespace("\u00A0\u2003Mi hoja\u3000"), "Mi hoja");
  EXPECT_EQ(trim_unicode_whitespace(" a  b "), "a  b");
  EXPECT_EQ(trim_unicode_whitespace(" \u00A0 "), "");
  // A zero-width space is not white space.
  EXPECT_EQ(trim_unicode_whitespace("\u200Bx"), "\u200Bx");
}

TEST(UnicodeText, Utf8Validity) {
  EXPECT_TRUE(is_valid_utf8("ñandú €"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));          // cut sequence
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(is_valid_utf8("\xFF"));
}

}  // namespace
}  // namespace corralix::google_sheets
