#pragma once
// How a number or text of a record becomes the text of one spreadsheet cell.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corralix::google_sheets {

/// 32-bit integer in decimal digits: "-5", "120".
std::string format_count(int32_t value);

/// "$" and the amount cut toward zero to a 64-bit integer, saturating at its limits: "$150".
std::string format_dollar(double amount);

/// The dollar text when the amount is greater than 0, else "-".
std::string format_dollar_if_positive(double amount);

/// "Bs." and the amount cut as for dollars when greater than 0, else "-".
std::string format_bolivar_if_positive(double amount);

/// "-$" and the amount cut as for dollars when greater than 0, else "-".
std::string format_deduction_if_positive(double amount);

/// "$" and the exact value rounded to a whole number, an exact half to even: "$2" for 2.5.
std::string format_rounded(double amount);

/// "$" and the exact value rounded to two decimals, an exact half to even: "$0.12" for 0.125.
std::string format_rounded_to_cents(double amount);

/// The integer and " L": "120 L".
std::string format_litres(int32_t litres);

/// Shortest text that reads back as the weight, never with an exponent, and " kg"; "-" when
/// absent: "35 kg", "35.5 kg".
std::string format_kilograms(std::optional<double> weight);

/// The text in upper case by the full Unicode mapping.
std::string format_upper_case(std::string_view text);

}  // namespace corralix::google_sheets
