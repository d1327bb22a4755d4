#pragma once
// Number and string texts shared by the writer and the readers' messages.

#include <cstdint>
#include <string>
#include <string_view>

namespace corralix::json {

/// A double as the host writes it: the shortest digits that read back to the same value, in
/// plain notation when the leading digit's exponent lies in -5..15 ("12.0", "0.00001"), else in
/// exponent notation ("1e+16", "1e-6"); NaN and the infinities as null.
void append_float(std::string& out, double value);
std::string float_text(double value);

void append_int(std::string& out, std::int64_t value);
void append_uint(std::string& out, std::uint64_t value);

/// A JSON string literal: quotes, backslashes and control bytes escaped, everything else raw.
void append_quoted(std::string& out, std::string_view text);

}  // namespace corralix::json
