/*
 * Reads JSON text byte by byte, either building a JsonValue (read_any) or checking and dropping a
 * value (skip_value). Errors travel as thrown ReadFailure objects until parse_json turns them into
 * a message with describe_at. Containers go through read_container, whose body loops on
 * next_element or next_key; these leave the closing bracket unread for end_array or end_object to
 * consume. Strings with escapes are decoded into the shared scratch_ buffer, so a string view must
 * be copied before another string is read.
 */
#include "commands/json/text_reader.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "commands/json/number_text.hpp"
#include "commands/json/unexpected.hpp"
#include "commands/json/utf8.hpp"

namespace corralix::json {

std::string describe_at(std::string_view text, const ReadFailure& failure) {
  std::size_t point = failure.point.value_or(text.size());
  if (point > text.size()) point = text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < point; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::string s = failure.message;
  s += " at line ";
  append_uint(s, line);
  s += " column ";
  append_uint(s, point - line_start);
  return s;
}

// The peeked byte is not consumed yet, so one is added to reach the point just after it, where
// fail_here would stand after consuming it. At the end of the text there is no byte to count.
void TextReader::fail_peek(std::string message) const {
  throw ReadFailure{std::move(message), i_ < n_ ? i_ + 1 : n_};
}

void TextReader::fail_here(std::string message) const { throw ReadFailure{std::move(message), i_}; }

void TextReader::read_ident(std::string_view rest) {
  for (char expected : rest) {
    if (i_ >= n_) fail_here("EOF while parsing a value");
    // Consumed before the comparison, so that a mismatch is reported at the wrong byte itself.
    char c = s_[i_++];
    if (c != expected) fail_here("expected ident");
  }
}

namespace {
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// True for the bytes that end a run of plain string content.
constexpr auto kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Checking for four remaining bytes first lets the loop run without bounds checks. A shorter rest
// counts as an unfinished string, even if it holds a quote or a bad digit, and the position moves
// to the end so that the failure points there.
std::uint16_t TextReader::read_hex4() {
  if (n_ - i_ < 4) {
    i_ = n_;
    fail_here("EOF while parsing a string");
  }
  std::uint16_t v = 0;
  for (int k = 0; k < 4; ++k) {
    int h = hex_value(s_[i_++]);
    if (h < 0) fail_here("invalid escape");
    v = static_cast<std::uint16_t>((v << 4) | h);
  }
  return v;
}

std::uint16_t TextReader::skip_hex4() { return read_hex4(); }

// Called after the backslash and the 'u'. A unit outside the surrogate range is a whole code
// point; a high surrogate must be followed at once by a second escape holding a low one. Each
// unexpected byte is stepped over before fail_here, which reports the last byte consumed.
void TextReader::read_unicode_escape() {
  std::uint16_t n = read_hex4();
  if (n >= 0xDC00 && n <= 0xDFFF) fail_here("lone leading surrogate in hex escape");
  if (n < 0xD800 || n > 0xDBFF) {
    push_utf8(scratch_, n);
    return;
  }
  if (i_ >= n_) fail_here("EOF while parsing a string");
  if (s_[i_] != '\\') {
    ++i_;
    fail_here("unexpected end of hex escape");
  }
  ++i_;
  if (i_ >= n_) fail_here("EOF while parsing a string");
  if (s_[i_] != 'u') {
    ++i_;
    fail_here("unexpected end of hex escape");
  }
  ++i_;
  std::uint16_t n2 = read_hex4();
  if (n2 < 0xDC00 || n2 > 0xDFFF) fail_here("lone leading surrogate in hex escape");
  std::uint32_t cp = ((static_cast<std::uint32_t>(n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000;
  push_utf8(scratch_, cp);
}

void TextReader::read_escape() {
  if (i_ >= n_) fail_here("EOF while parsing a string");
  char c = s_[i_++];
  switch (c) {
    case '"':
      scratch_ += '"';
      break;
    case '\\':
      scratch_ += '\\';
      break;
    case '/':
      scratch_ += '/';
      break;
    case 'b':
      scratch_ += '\b';
      break;
    case 'f':
      scratch_ += '\f';
      break;
    case 'n':
      scratch_ += '\n';
      break;
    case 'r':
      scratch_ += '\r';
      break;
    case 't':
      scratch_ += '\t';
      break;
    case 'u':
      read_unicode_escape();
      break;
    default:
      fail_here("invalid escape");
  }
}

// Without escapes the result is a view straight into the input, with no copy. The first backslash
// switches to scratch_, which then collects plain runs and decoded escapes in turn: for a\nb it
// takes "a", the newline, then "b" when the closing quote is met.
std::string_view TextReader::read_string() {
  std::size_t start = i_;
  bool copied = false;
  scratch_.clear();
  for (;;) {
    while (i_ < n_ && !kStringStop[static_cast<unsigned char>(s_[i_])]) ++i_;
    if (i_ >= n_) fail_here("EOF while parsing a string");
    char c = s_[i_];
    if (c == '"') {
      std::string_view out;
      if (!copied) {
        out = std::string_view(s_ + start, i_ - start);
      } else {
        scratch_.append(s_ + start, i_ - start);
        out = scratch_;
      }
      ++i_;
      return out;
    }
    if (c == '\\') {
      scratch_.append(s_ + start, i_ - start);
      copied = true;
      ++i_;
      read_escape();
      // The next plain run starts after the escape; its raw bytes must not be copied as well.
      start = i_;
      continue;
    }
    ++i_;
    fail_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

// Keeps to the same stop bytes and escape letters as read_string but builds no text. scratch_ is
// left alone, so a key obtained from next_key stays valid while its value is skipped.
void TextReader::skip_string() {
  for (;;) {
    while (i_ < n_ && !kStringStop[static_cast<unsigned char>(s_[i_])]) ++i_;
    if (i_ >= n_) fail_here("EOF while parsing a string");
    char c = s_[i_];
    if (c == '"') {
      ++i_;
      return;
    }
    if (c == '\\') {
      ++i_;
      if (i_ >= n_) fail_here("EOF while parsing a string");
      char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u':
          skip_hex4();
          break;
        default:
          fail_here("invalid escape");
      }
      continue;
    }
    // A raw control byte: reported at the byte itself.
    fail_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

double TextReader::to_double(std::size_t start, bool any_nonzero_digit, long long exp10) {
  double d = 0.0;
  // The range includes the "-" when there is one, so the sign needs no separate step. from_chars
  // reports values too large and too small with the same error; exp10, the decimal exponent of the
  // leading nonzero digit, tells them apart: 1e400 passes 400 and fails, 1e-400 passes -400 and
  // gives zero.
  auto res = std::from_chars(s_ + start, s_ + i_, d);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is an error; too small becomes a signed zero.
    if (any_nonzero_digit && exp10 > 0) fail_here("number out of range");
    return s_[start] == '-' ? -0.0 : 0.0;
  }
  if (std::isinf(d)) fail_here("number out of range");
  return d;
}

// Checks the grammar while gathering an integer value and the leading digit's exponent. Whole
// numbers that fit in 64 bits stay integers: 18446744073709551615 is a UInt, but one more makes it
// a Float. A fraction or an exponent also gives a Float, so 1.0 and 1e0 are not integers. Floats
// are converted from the original text, so the digits gathered here do not affect their precision.
ParsedNumber TextReader::read_number(bool positive) {
  std::size_t start = positive ? i_ : i_ - 1;
  if (i_ >= n_) fail_here("EOF while parsing a value");
  char first = s_[i_++];
  std::uint64_t significand = 0;
  bool overflowed = false;
  bool nonzero = false;
  long long int_digits = 0;  // digits of the integer part after leading zeros
  if (first == '0') {
    if (is_digit(peek())) fail_peek("invalid number");
  } else if (first >= '1' && first <= '9') {
    significand = static_cast<std::uint64_t>(first - '0');
    nonzero = true;
    int_digits = 1;
    while (is_digit(peek())) {
      std::uint64_t digit = static_cast<std::uint64_t>(s_[i_] - '0');
      // Tested before multiplying, because the unsigned product would wrap unnoticed. After an
      // overflow the digits are still counted, for the exponent.
      if (!overflowed && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        overflowed = true;
      }
      if (!overflowed) significand = significand * 10 + digit;
      ++int_digits;
      ++i_;
    }
  } else {
    fail_here("invalid number");
  }

  bool is_float = overflowed;
  long long lead_exp = int_digits > 0 ? int_digits - 1 : 0;  // exponent of the leading digit
  if (peek() == '.') {
    is_float = true;
    ++i_;
    bool any = false;
    long long zeros = 0;
    while (is_digit(peek())) {
      char c = s_[i_++];
      if (!nonzero) {
        if (c == '0') {
          ++zeros;
        } else {
          nonzero = true;
          // In 0.00123 two zeros come before the 1, so the leading exponent is -3.
          lead_exp = -(zeros + 1);
        }
      }
      any = true;
    }
    if (!any) {
      // A point needs at least one digit after it; "1.x" and a text that ends at "1." get
      // different messages.
      if (i_ < n_) fail_peek("invalid number");
      fail_peek("EOF while parsing a value");
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    is_float = true;
    ++i_;
    bool positive_exp = true;
    if (peek() == '+') {
      ++i_;
    } else if (peek() == '-') {
      positive_exp = false;
      ++i_;
    }
    if (i_ >= n_) fail_here("EOF while parsing a value");
    char c = s_[i_++];
    if (!is_digit(c)) fail_here("invalid number");
    long long exp = c - '0';
    while (is_digit(peek())) {
      ++i_;
      int digit = s_[i_ - 1] - '0';
      // Keeps exp within 32 bits, so adding it to lead_exp cannot overflow. With no nonzero digit
      // the result is zero whatever the exponent: 0e9999999999 is accepted.
      if (exp > (std::numeric_limits<std::int32_t>::max() - digit) / 10) {
        // An exponent beyond 32 bits: out of range upwards, zero downwards.
        if (nonzero && positive_exp) fail_here("number out of range");
        while (is_digit(peek())) ++i_;
        ParsedNumber z{ParsedNumber::Kind::Float};
        z.f = positive ? 0.0 : -0.0;
        return z;
      }
      exp = exp * 10 + digit;
    }
    lead_exp += positive_exp ? exp : -exp;
  }
  ParsedNumber out{ParsedNumber::Kind::Float};
  if (!is_float) {
    if (positive) {
      out.kind = ParsedNumber::Kind::UInt;
      out.u = significand;
      return out;
    }
    // An integer cannot hold a negative zero, so "-0" becomes a Float to keep its sign.
    if (significand == 0) {
      out.f = -0.0;
      return out;
    }
    // Negative integers reach one further than positive ones: -9223372036854775808 still fits.
    // Negating while unsigned avoids signed overflow for that value; anything lower goes on to
    // to_double.
    if (significand <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      out.kind = ParsedNumber::Kind::Int;
      out.i = static_cast<std::int64_t>(0 - significand);
      return out;
    }
  }
  out.f = to_double(start, nonzero, lead_exp);
  return out;
}

// Checks the grammar and computes no value, so no range applies: 1e999 is passed over here, while
// read_number fails on it.
void TextReader::skip_number() {
  // The leading "-", if any, has been consumed.
  char c = i_ < n_ ? s_[i_] : '\0';
  if (i_ < n_) ++i_;
  if (c == '0') {
    if (is_digit(peek())) fail_peek("invalid number");
  } else if (c >= '1' && c <= '9') {
    while (is_digit(peek())) ++i_;
  } else {
    fail_here("invalid number");
  }
  if (peek() == '.') {
    ++i_;
    bool any = false;
    while (is_digit(peek())) {
      ++i_;
      any = true;
    }
    if (!any) fail_peek("invalid number");
  }
  if (peek() == 'e' || peek() == 'E') {
    ++i_;
    if (peek() == '+' || peek() == '-') ++i_;
    char d = i_ < n_ ? s_[i_] : '\0';
    if (i_ < n_) ++i_;
    if (!is_digit(d)) fail_here("invalid number");
    while (is_digit(peek())) ++i_;
  }
}

// The reader must already stand on the value's first byte, as peek() skips no white space. A
// scalar is read in full, so the message can show it and the point falls after it; if the scalar
// is itself malformed, that failure is thrown instead. For an array or object nothing is consumed,
// and the point stays before the bracket.
void TextReader::fail_invalid_type(std::string_view expected) {
  int c = peek();
  std::string unexpected;
  switch (c) {
    case 'n':
      eat();
      read_ident("ull");
      unexpected = "null";
      break;
    case 't':
      eat();
      read_ident("rue");
      unexpected = unexpected_bool(true);
      break;
    case 'f':
      eat();
      read_ident("alse");
      unexpected = unexpected_bool(false);
      break;
    case '"':
      eat();
      unexpected = unexpected_string(read_string());
      break;
    case '[':
      unexpected = "sequence";
      break;
    case '{':
      unexpected = "map";
      break;
    default:
      if (c == '-' || is_digit(c)) {
        bool positive = c != '-';
        if (!positive) eat();
        ParsedNumber num = read_number(positive);
        switch (num.kind) {
          case ParsedNumber::Kind::UInt:
            unexpected = unexpected_uint(num.u);
            break;
          case ParsedNumber::Kind::Int:
            unexpected = unexpected_int(num.i);
            break;
          case ParsedNumber::Kind::Float:
            unexpected = unexpected_float(num.f);
            break;
        }
        break;
      }
      fail_peek("expected value");
  }
  fail_here(invalid_type(unexpected, expected));
}

// The caller sets first to true before the loop and passes the same variable each time. No comma
// is looked for before the first element, so "[," is left for the value reader to refuse.
bool TextReader::next_element(bool& first) {
  int c = peek_ws();
  if (c < 0) fail_peek("EOF while parsing a list");
  if (c == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') fail_peek("expected `,` or `]`");
  eat();
  c = peek_ws();
  if (c == ']') fail_peek("trailing comma");
  if (c < 0) fail_peek("EOF while parsing a value");
  return true;
}

// Follows the same protocol as next_element, with first kept by the caller. The key may point into
// scratch_, so copy it before reading a value that can contain strings.
bool TextReader::next_key(bool& first, std::string_view& key) {
  int c = peek_ws();
  if (c == '}') return false;
  if (c == ',' && !first) {
    eat();
    c = peek_ws();
  } else if (c < 0) {
    fail_peek("EOF while parsing an object");
  } else if (first) {
    first = false;
  } else {
    fail_peek("expected `,` or `}`");
  }
  if (c == '"') {
    eat();
    key = read_string();
    return true;
  }
  if (c == '}') fail_peek("trailing comma");
  if (c < 0) fail_peek("EOF while parsing a value");
  fail_peek("key must be a string");
}

void TextReader::read_colon() {
  int c = peek_ws();
  if (c == ':') {
    eat();
    return;
  }
  if (c < 0) fail_peek("EOF while parsing an object");
  fail_peek("expected `:`");
}

// After a loop that ran until next_element returned false, the next byte is "]". The other
// branches matter when the caller stopped earlier, with elements still unread or after a failure.
void TextReader::end_array() {
  int c = peek_ws();
  if (c == ']') {
    eat();
    return;
  }
  if (c == ',') {
    eat();
    if (peek_ws() == ']') fail_peek("trailing comma");
    fail_peek("trailing characters");
  }
  if (c < 0) fail_peek("EOF while parsing a list");
  fail_peek("trailing characters");
}

void TextReader::end_object() {
  int c = peek_ws();
  if (c == '}') {
    eat();
    return;
  }
  if (c == ',') fail_peek("trailing comma");
  if (c < 0) fail_peek("EOF while parsing an object");
  fail_peek("trailing characters");
}

// The end step runs first because it moves the position past the closing bracket, and a failure
// without a point takes that position. The innermost container therefore sets the point, and the
// enclosing ones find it set and leave it.
void TextReader::rethrow_after_end(ReadFailure failure, bool array) {
  try {
    if (array) {
      end_array();
    } else {
      end_object();
    }
  } catch (ReadFailure&) {
  }
  if (!failure.point) failure.point = i_;
  throw std::move(failure);
}

// Each outer round consumes one scalar or opening bracket, then the inner loop handles the commas
// and closing brackets after it. The container being worked on is held in frame, its parents in
// stack. For [1,{}]: "[" is pushed, 1 is read and the comma taken, "{" opens and closes at once,
// "[" is popped back into frame, and "]" with an empty stack ends the skip.
void TextReader::skip_value() {
  // Open containers are kept as one byte each, so skipping needs no recursion.
  std::string stack;
  for (;;) {
    int c = peek_ws();
    if (c < 0) fail_peek("EOF while parsing a value");
    char frame = 0;
    switch (c) {
      case 'n':
        eat();
        read_ident("ull");
        break;
      case 't':
        eat();
        read_ident("rue");
        break;
      case 'f':
        eat();
        read_ident("alse");
        break;
      case '"':
        eat();
        skip_string();
        break;
      case '[':
      case '{':
        eat();
        frame = static_cast<char>(c);
        break;
      default:
        if (c == '-') {
          eat();
          skip_number();
        } else if (is_digit(c)) {
          skip_number();
        } else {
          fail_peek("expected value");
        }
    }
    // False just after an opening bracket, where a closing bracket or a first element may follow
    // but no comma: "[," then fails in the next round as "expected value".
    bool accept_comma;
    if (frame != 0) {
      accept_comma = false;
    } else {
      if (stack.empty()) return;
      frame = stack.back();
      stack.pop_back();
      accept_comma = true;
    }
    for (;;) {
      int d = peek_ws();
      if (d == ',' && accept_comma) {
        eat();
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        eat();
        if (stack.empty()) return;
        frame = stack.back();
        stack.pop_back();
        accept_comma = true;
        continue;
      }
      if (d < 0)
        fail_peek(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      if (accept_comma) fail_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      break;
    }
    // The key and its colon are consumed here, so the next round starts at the member's value just
    // as it does for an array element.
    if (frame == '{') {
      int d = peek_ws();
      if (d < 0) fail_peek("EOF while parsing an object");
      if (d != '"') fail_peek("key must be a string");
      eat();
      skip_string();
      read_colon();
    }
    stack.push_back(frame);
  }
}

JsonValue TextReader::read_any() {
  int c = peek_ws();
  if (c < 0) fail_peek("EOF while parsing a value");
  switch (c) {
    case 'n':
      eat();
      read_ident("ull");
      return JsonValue();
    case 't':
      eat();
      read_ident("rue");
      return JsonValue(true);
    case 'f':
      eat();
      read_ident("alse");
      return JsonValue(false);
    case '"':
      eat();
      return JsonValue(std::string(read_string()));
    case '[': {
      JsonValue::Array items;
      // This recursion is bounded by enter(): a budget of 128 that must not reach zero allows 127
      // nested containers, and the next one fails.
      read_container(*this, true, [&] {
        bool first = true;
        while (next_element(first)) items.push_back(read_any());
      });
      return JsonValue(std::move(items));
    }
    case '{': {
      JsonValue::Object members;
      read_container(*this, false, [&] {
        bool first = true;
        std::string_view key;
        while (next_key(first, key)) {
          // Copied now, because reading the value may overwrite the buffer that key points to.
          std::string name(key);
          read_colon();
          members.insert_or_assign(std::move(name), read_any());
        }
      });
      return JsonValue(std::move(members));
    }
    default:
      if (c == '-' || is_digit(c)) {
        bool positive = c != '-';
        if (!positive) eat();
        ParsedNumber num = read_number(positive);
        // The kind is kept in the value, and comparison respects it: 1 is a UInt, -1 an Int and
        // 1.0 a Float, so 1 and 1.0 are not equal.
        switch (num.kind) {
          case ParsedNumber::Kind::UInt:
            return JsonValue(num.u);
          case ParsedNumber::Kind::Int:
            return JsonValue(num.i);
          case ParsedNumber::Kind::Float:
            return JsonValue(num.f);
        }
      }
      fail_peek("expected value");
  }
}

void TextReader::finish() {
  if (peek_ws() >= 0) fail_peek("trailing characters");
}

// On success the value is set and error is empty; on a ReadFailure the value is unset and error
// holds the message. The result owns its strings, so text need not outlive the call.
ParsedValue parse_json(std::string_view text) {
  TextReader r(text);
  try {
    JsonValue v = r.read_any();
    r.finish();
    return {std::move(v), {}};
  } catch (ReadFailure& f) {
    return {std::nullopt, describe_at(text, f)};
  }
}

}  // namespace corralix::json
