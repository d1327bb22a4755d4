/*
 * Appends numbers and quoted strings as JSON text to a string the caller owns. append_float takes
 * the shortest digits and the decimal exponent from std::to_chars, then places the point itself
 * and hands a large or small exponent to append_int. append_quoted looks each byte up in kEscape
 * and copies the runs between escaped bytes in one piece.
 */
#include "commands/json/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace corralix::json {

void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // -0.0 == 0.0 holds, so the sign has to come from signbit.
  if (value == 0.0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in the form d[.ddd]e±x.
  char sci[40];
  auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int n = 0;
  while (p < end && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int exp = 0;
  // from_chars takes a leading '-' but not a '+', so the '+' is stepped over.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exp);
  while (n > 1 && digits[n - 1] == '0') --n;

  if (exp >= -5 && exp <= 15) {
    if (exp < 0) {
      // 0.000123 has digits 123 and exp -4: three zeros follow the point.
      out += "0.";
      out.append(static_cast<size_t>(-exp - 1), '0');
      out.append(digits, static_cast<size_t>(n));
    } else if (exp <= n - 2) {
      out.append(digits, static_cast<size_t>(exp + 1));
      out += '.';
      out.append(digits + exp + 1, static_cast<size_t>(n - exp - 1));
    } else {
      // 250000 has digits 25 and exp 5, so four zeros are added.
      out.append(digits, static_cast<size_t>(n));
      out.append(static_cast<size_t>(exp - n + 1), '0');
      out += ".0";
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits + 1, static_cast<size_t>(n - 1));
  }
  out += 'e';
  out += exp < 0 ? '-' : '+';
  append_int(out, exp < 0 ? -exp : exp);
}

std::string float_text(double value) {
  std::string s;
  append_float(s, value);
  return s;
}

void append_int(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void append_uint(std::string& out, std::uint64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

namespace {
// 0: copy; otherwise the escape letter ('u' for \u00xx).
constexpr std::array<char, 256> kEscape = [] {
  std::array<char, 256> t{};
  // The letters for \b, \t, \n, \f and \r must be set after this loop, which marks them 'u'.
  for (int c = 0; c < 0x20; ++c) t[c] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();
}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // char may be signed, so a byte such as 0xC3 needs the cast to index from 0 to 255.
    char esc = kEscape[static_cast<unsigned char>(text[i])];
    if (esc == 0) continue;
    out.append(text.data() + start, i - start);
    out += '\\';
    if (esc == 'u') {
      static constexpr char hex[] = "0123456789abcdef";
      unsigned char c = static_cast<unsigned char>(text[i]);
      out += "u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += esc;
    }
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
  out += '"';
}

}  // namespace corralix::json
