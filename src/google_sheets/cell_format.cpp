#include "google_sheets/cell_format.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "google_sheets/unicode_text.hpp"

namespace corralix::google_sheets {

namespace {

// Truncation toward zero with the saturating conversion the export's layout asks for.
int64_t truncate_saturating(double amount) {
  if (std::isnan(amount)) return 0;
  constexpr double two_pow_63 = 9223372036854775808.0;
  if (amount >= two_pow_63) return std::numeric_limits<int64_t>::max();
  if (amount <= -two_pow_63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(amount);
}

// "prefix" then the text, appended: GCC 12 at -O3 reports a false overlap (-Wrestrict) for
// `"literal" + std::string`.
std::string with_prefix(std::string_view prefix, const std::string& text) {
  std::string out;
  out.reserve(prefix.size() + text.size());
  out.append(prefix).append(text);
  return out;
}

std::string cut_whole(double amount) { return std::to_string(truncate_saturating(amount)); }

// Exact decimal expansion rounded to the given decimals, ties to even; locale-independent.
std::string fixed_decimals(double amount, int decimals) {
  if (std::isnan(amount)) return "NaN";
  if (std::isinf(amount)) return amount < 0 ? "-inf" : "inf";
  char buffer[400];  // the largest double has 309 integer digits
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// Shortest round-trip digits laid out in plain positional notation.
std::string shortest_positional(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);  // e.g. "-3.55e+01"
  std::string out;
  if (text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exp_text = text.substr(e + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  // The point goes after exponent+1 digits.
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= count) {
    out += digits + std::string(static_cast<size_t>(point - count), '0');
  } else {
    out += digits.substr(0, point) + "." + digits.substr(point);
  }
  return out;
}

}  // namespace

std::string format_count(int32_t value) { return std::to_string(value); }

std::string format_dollar(double amount) { return with_prefix("$", cut_whole(amount)); }

std::string format_dollar_if_positive(double amount) {
  return amount > 0 ? format_dollar(amount) : "-";
}

std::string format_bolivar_if_positive(double amount) {
  return amount > 0 ? with_prefix("Bs.", cut_whole(amount)) : "-";
}

std::string format_deduction_if_positive(double amount) {
  return amount > 0 ? with_prefix("-$", cut_whole(amount)) : "-";
}

std::string format_rounded(double amount) { return with_prefix("$", fixed_decimals(amount, 0)); }

std::string format_rounded_to_cents(double amount) {
  return with_prefix("$", fixed_decimals(amount, 2));
}

std::string format_litres(int32_t litres) { return std::to_string(litres) + " L"; }

std::string format_kilograms(std::optional<double> weight) {
  if (!weight) return "-";
  return shortest_positional(*weight) + " kg";
}

std::string format_upper_case(std::string_view text) { return to_unicode_upper(text); }

}  // namespace corralix::google_sheets
