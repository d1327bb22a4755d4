/*
 * Turns a value of the wrong kind into the phrase an error message shows for it. unexpected_value
 * picks the phrase from the value's kind and hands scalars to the matching helper, which can also
 * be called directly with a plain C++ value. The phrase then goes to invalid_type as its first
 * argument.
 */
#include "commands/json/unexpected.hpp"

#include "commands/json/number_text.hpp"

namespace corralix::json {

std::string unexpected_bool(bool b) { return b ? "boolean `true`" : "boolean `false`"; }

std::string unexpected_uint(std::uint64_t u) {
  std::string s = "integer `";
  append_uint(s, u);
  return s += '`';
}

std::string unexpected_int(std::int64_t i) {
  std::string s = "integer `";
  append_int(s, i);
  return s += '`';
}

std::string unexpected_float(double d) {
  std::string s = "floating point `";
  append_float(s, d);
  return s += '`';
}

// Walks the text as unsigned char: where char is signed, bytes from 0x80 up would be negative,
// pass the c < 0x20 test and be escaped, breaking up UTF-8 letters that should be copied
// unchanged.
std::string unexpected_string(std::string_view text) {
  std::string s = "string \"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        s += "\\\"";
        break;
      case '\\':
        s += "\\\\";
        break;
      case '\t':
        s += "\\t";
        break;
      case '\r':
        s += "\\r";
        break;
      case '\n':
        s += "\\n";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char hex[] = "0123456789abcdef";
          s += "\\u{";
          if (c >= 0x10) s += hex[c >> 4];
          s += hex[c & 0xF];
          s += '}';
        } else {
          s += static_cast<char>(c);
        }
    }
  }
  return s += '"';
}

std::string unexpected_value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return unexpected_bool(v.as_bool());
    case JsonValue::Kind::UInt:
      return unexpected_uint(v.as_uint());
    case JsonValue::Kind::Int:
      return unexpected_int(v.as_int());
    case JsonValue::Kind::Float:
      return unexpected_float(v.as_float());
    case JsonValue::Kind::String:
      return unexpected_string(v.as_string());
    // Containers are named without their contents, which keeps the message short however large
    // they are.
    case JsonValue::Kind::Array:
      return "sequence";
    case JsonValue::Kind::Object:
      return "map";
  }
  return "null";
}

std::string invalid_type(std::string_view unexpected, std::string_view expected) {
  std::string s = "invalid type: ";
  s += unexpected;
  s += ", expected ";
  s += expected;
  return s;
}

}  // namespace corralix::json
