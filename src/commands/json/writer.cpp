/*
 * Walks a JsonValue tree and replays it as calls on JsonWriter, which does the punctuation and
 * indentation. Containers recurse through value, so call depth follows the nesting of the tree.
 * Members come out in the order as_object yields them.
 */
#include "commands/json/writer.hpp"

namespace corralix::json {

void JsonWriter::value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null:
      null();
      return;
    case JsonValue::Kind::Bool:
      boolean(v.as_bool());
      return;
    case JsonValue::Kind::UInt:
      uinteger(v.as_uint());
      return;
    case JsonValue::Kind::Int:
      integer(v.as_int());
      return;
    case JsonValue::Kind::Float:
      number(v.as_float());
      return;
    case JsonValue::Kind::String:
      string(v.as_string());
      return;
    case JsonValue::Kind::Array: {
      begin_array();
      // Each container has its own flag, so a nested array or object does not disturb the commas
      // of the one around it.
      bool first = true;
      for (const auto& e : v.as_array()) {
        element(first);
        first = false;
        value(e);
      }
      end_array();
      return;
    }
    case JsonValue::Kind::Object: {
      begin_object();
      bool first = true;
      for (const auto& [k, e] : v.as_object()) {
        key(k, first);
        first = false;
        value(e);
      }
      end_object();
      return;
    }
  }
}

std::string write_value(const JsonValue& v, Layout layout) {
  JsonWriter w(layout);
  w.value(v);
  return w.take();
}

}  // namespace corralix::json
