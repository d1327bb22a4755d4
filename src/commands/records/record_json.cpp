/*
 * Turns single JSON scalars into std::string, int32, double, bool or JsonValue, either from raw
 * text through a TextReader or from an already parsed JsonValue. Most text overloads look at the
 * first byte past white space before consuming it, so a wrong type is noticed while the value is
 * still unread. Both sides apply the same range rules and wording, and a failure leaves by
 * exception rather than by return value.
 */
#include "commands/records/record_json.hpp"

#include <limits>

namespace corralix::records {

using json::JsonValue;
using json::TextReader;

namespace {
bool is_number_start(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// The minus sign is eaten here and handed on as a flag, while a leading digit is left for
// read_number: for -5 it starts at 5 with positive false, for 5 it starts at 5 with positive true.
json::ParsedNumber read_number_value(TextReader& r, std::string_view expected) {
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (!is_number_start(c)) r.fail_invalid_type(expected);
  bool positive = c != '-';
  if (!positive) r.eat();
  return r.read_number(positive);
}

std::string invalid_i32_value(std::string unexpected) {
  return "invalid value: " + unexpected + ", expected i32";
}
}  // namespace

void read_text(TextReader& r, std::string& out) {
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (c != '"') r.fail_invalid_type("a string");
  r.eat();
  out.assign(r.read_string());
}

void read_text(TextReader& r, std::int32_t& out) {
  json::ParsedNumber n = read_number_value(r, "i32");
  switch (n.kind) {
    case json::ParsedNumber::Kind::UInt:
      // Compared as 64 bits before the cast, so 2147483648 fails here instead of wrapping;
      // 2147483647 is the largest value let through.
      if (n.u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        r.fail_here(invalid_i32_value(json::unexpected_uint(n.u)));
      }
      out = static_cast<std::int32_t>(n.u);
      return;
    case json::ParsedNumber::Kind::Int:
      // One bound is enough as long as Int carries only negative numbers and the others arrive as
      // UInt.
      if (n.i < std::numeric_limits<std::int32_t>::min()) {
        r.fail_here(invalid_i32_value(json::unexpected_int(n.i)));
      }
      out = static_cast<std::int32_t>(n.i);
      return;
    case json::ParsedNumber::Kind::Float:
      // A number of kind Float is refused even when whole: 2.0 fails rather than becoming 2.
      r.fail_here(json::invalid_type(json::unexpected_float(n.f), "i32"));
  }
}

void read_text(TextReader& r, double& out) {
  json::ParsedNumber n = read_number_value(r, "f64");
  switch (n.kind) {
    case json::ParsedNumber::Kind::UInt:
      out = static_cast<double>(n.u);
      return;
    case json::ParsedNumber::Kind::Int:
      out = static_cast<double>(n.i);
      return;
    case json::ParsedNumber::Kind::Float:
      out = n.f;
      return;
  }
}

void read_text(TextReader& r, bool& out) {
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (c == 't') {
    r.eat();
    // The first letter is already eaten, so just the rest is matched, and out is set after that.
    r.read_ident("rue");
    out = true;
  } else if (c == 'f') {
    r.eat();
    r.read_ident("alse");
    out = false;
  } else {
    r.fail_invalid_type("a boolean");
  }
}

void read_text(TextReader& r, JsonValue& out) { out = r.read_any(); }

void fail_value_type(const JsonValue& v, std::string_view expected) {
  // A parsed value has no place in a text, so the position member stays empty.
  throw json::ReadFailure{json::invalid_type(json::unexpected_value(v), expected), {}};
}

void read_value(const JsonValue& v, std::string& out) {
  if (v.kind() != JsonValue::Kind::String) fail_value_type(v, "a string");
  out = v.as_string();
}

void read_value(const JsonValue& v, std::int32_t& out) {
  switch (v.kind()) {
    case JsonValue::Kind::UInt:
      if (v.as_uint() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        throw json::ReadFailure{invalid_i32_value(json::unexpected_uint(v.as_uint())), {}};
      }
      out = static_cast<std::int32_t>(v.as_uint());
      return;
    case JsonValue::Kind::Int:
      if (v.as_int() < std::numeric_limits<std::int32_t>::min()) {
        throw json::ReadFailure{invalid_i32_value(json::unexpected_int(v.as_int())), {}};
      }
      out = static_cast<std::int32_t>(v.as_int());
      return;
    default:
      fail_value_type(v, "i32");
  }
}

void read_value(const JsonValue& v, double& out) {
  switch (v.kind()) {
    case JsonValue::Kind::UInt:
      out = static_cast<double>(v.as_uint());
      return;
    case JsonValue::Kind::Int:
      out = static_cast<double>(v.as_int());
      return;
    case JsonValue::Kind::Float:
      out = v.as_float();
      return;
    default:
      fail_value_type(v, "f64");
  }
}

void read_value(const JsonValue& v, bool& out) {
  if (v.kind() != JsonValue::Kind::Bool) fail_value_type(v, "a boolean");
  out = v.as_bool();
}

void read_value(const JsonValue& v, JsonValue& out) { out = v; }

}  // namespace corralix::records
