/*
 * Converts between JSON and plain structs by walking a compile-time table of keys and member
 * pointers. Reading starts in parse_text or from_value, which build an empty T, let the read_text
 * or read_value overloads recurse through optionals, lists, maps and nested records, and turn a
 * thrown ReadFailure into a failed Result. The object form notes the keys it has met in a bit
 * mask, checked once the last key is read. Writing starts in to_compact or to_pretty, which run
 * the same write overloads and differ only in layout.
 */
#pragma once
// Generic JSON forms of the host records. Each record type declares its name and its keys in
// order (RecordTraits); these templates read it from file text or from a command argument value
// (object form by key, or positional array form) and write it compact or pretty.

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/json/json_value.hpp"
#include "commands/json/number_text.hpp"
#include "commands/json/text_reader.hpp"
#include "commands/json/unexpected.hpp"
#include "commands/json/writer.hpp"
#include "commands/result.hpp"

namespace corralix::records {

// The key is a view, so it must point at text that outlives the table, such as a literal.
template <class T, class M>
struct Field {
  std::string_view key;
  M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view key, M T::*member) {
  return {key, member};
}

/// Specialised per record: `static constexpr std::string_view name` and
/// `static constexpr auto fields = std::make_tuple(Field<T, M>{"key", &T::member}, ...)`.
template <class T>
struct RecordTraits;

// Holds only for types with a specialisation, since the general RecordTraits has no definition.
// This keeps the record overloads away from strings, lists and maps; the specialisation must be
// visible before the type is first read or written.
template <class T>
concept JsonRecord = requires {
  RecordTraits<T>::name;
  RecordTraits<T>::fields;
};

/// A map of records keyed by text (the buyer book, the rate history).
template <class T>
using KeyedMap = std::map<std::string, T>;

namespace detail {

template <class M>
struct is_optional : std::false_type {};
template <class M>
struct is_optional<std::optional<M>> : std::true_type {};

template <class T>
constexpr std::size_t field_count =
    std::tuple_size_v<std::decay_t<decltype(RecordTraits<T>::fields)>>;

template <class T>
std::string record_expected() {
  return "struct " + std::string(RecordTraits<T>::name);
}

template <class T>
std::string length_expected() {
  constexpr std::size_t k = field_count<T>;
  std::string s = "struct " + std::string(RecordTraits<T>::name) + " with ";
  json::append_uint(s, k);
  s += k == 1 ? " element" : " elements";
  return s;
}

template <class T>
std::string invalid_length(std::size_t have, const std::string& expected) {
  std::string s = "invalid length ";
  json::append_uint(s, have);
  s += ", expected ";
  s += expected;
  return s;
}

// The fold stops at the first equal key, and found starts at the key count, so no match returns
// that count. Sizes are compared first, which keeps memcmp within both keys and stops pago from
// matching pagos.
template <class T, std::size_t... I>
std::size_t match_key(std::string_view key, std::index_sequence<I...>) {
  constexpr auto& fields = RecordTraits<T>::fields;
  std::size_t found = sizeof...(I);
  (void)((key.size() == std::get<I>(fields).key.size() &&
                  std::memcmp(key.data(), std::get<I>(fields).key.data(), key.size()) == 0
              ? (found = I, true)
              : false) ||
         ...);
  return found;
}

/// The position of `key` among the record's keys, or the number of keys when none matches.
template <JsonRecord T>
std::size_t match_key(std::string_view key) {
  return match_key<T>(key, std::make_index_sequence<field_count<T>>{});
}

// Throws for the first required key, in table order, whose bit is clear. With tipo, precio and
// porcentaje, a text giving the first two leaves seen at binary 011, so bit 2 is clear and
// porcentaje is named.
template <class T, std::size_t... I>
void missing_check(std::uint32_t seen, std::index_sequence<I...>) {
  constexpr auto& fields = RecordTraits<T>::fields;
  // The index comes as an integral_constant because std::get and the member type need it as a
  // constant.
  auto check = [&](auto idx) {
    constexpr std::size_t i = decltype(idx)::value;
    using M = std::remove_reference_t<decltype(std::declval<T&>().*(std::get<i>(fields).member))>;
    // An optional member may be absent; it then keeps the state it was built with.
    if constexpr (!is_optional<M>::value) {
      if (!(seen & (1u << i))) {
        throw json::ReadFailure{"missing field `" + std::string(std::get<i>(fields).key) + "`", {}};
      }
    }
  };
  (check(std::integral_constant<std::size_t, I>{}), ...);
}

}  // namespace detail

// ---- Reading from file text ----

void read_text(json::TextReader& r, std::string& out);
// All overloads are declared before the template bodies, because a nested call for, say, an
// optional double finds only what is declared ahead of the template; argument lookup searches the
// json and std namespaces, not this one.
void read_text(json::TextReader& r, std::int32_t& out);
void read_text(json::TextReader& r, double& out);
void read_text(json::TextReader& r, bool& out);
void read_text(json::TextReader& r, json::JsonValue& out);
template <class X>
void read_text(json::TextReader& r, std::optional<X>& out);
template <class X>
void read_text(json::TextReader& r, std::vector<X>& out);
template <class X>
void read_text(json::TextReader& r, KeyedMap<X>& out);
template <JsonRecord T>
void read_text(json::TextReader& r, T& out);

template <class X>
void read_text(json::TextReader& r, std::optional<X>& out) {
  // No other JSON value begins with n, so one byte decides. End of input falls through to the
  // inner reader.
  if (r.peek_ws() == 'n') {
    r.eat();
    r.read_ident("ull");
    out.reset();
    return;
  }
  read_text(r, out.emplace());
}

template <class X>
void read_text(json::TextReader& r, std::vector<X>& out) {
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (c != '[') r.fail_invalid_type("a sequence");
  // The flag is true for brackets and false for braces. Items are appended without clearing out,
  // so callers pass an empty list.
  json::read_container(r, true, [&] {
    bool first = true;
    while (r.next_element(first)) read_text(r, out.emplace_back());
  });
}

template <class X>
void read_text(json::TextReader& r, KeyedMap<X>& out) {
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (c != '{') r.fail_invalid_type("a map");
  json::read_container(r, false, [&] {
    bool first = true;
    std::string_view key;
    while (r.next_key(first, key)) {
      // key is only a view, so its text is copied before the reader moves on to the value.
      std::string name(key);
      r.read_colon();
      X value{};
      read_text(r, value);
      // A repeated name replaces the earlier entry, whereas a record refuses a repeated key.
      out.insert_or_assign(std::move(name), std::move(value));
    }
  });
}

namespace detail {
// Turns the run-time index into a compile-time member: the fold compares idx with the positions in
// turn and reads where they match. An idx outside the table reads nothing.
template <class T, std::size_t... I>
void read_field_text(json::TextReader& r, T& out, std::size_t idx, std::index_sequence<I...>) {
  constexpr auto& fields = RecordTraits<T>::fields;
  (void)((idx == I ? (read_text(r, out.*(std::get<I>(fields).member)), true) : false) || ...);
}
}  // namespace detail

template <JsonRecord T>
void read_text(json::TextReader& r, T& out) {
  constexpr std::size_t k = detail::field_count<T>;
  // seen has one bit per key in 32 bits, so a larger record would need a wider mask.
  static_assert(k <= 32);
  int c = r.peek_ws();
  if (c < 0) r.fail_peek("EOF while parsing a value");
  if (c == '[') {
    json::read_container(r, true, [&] {
      bool first = true;
      // Positions follow the table, and even an optional member needs its place, filled by null if
      // empty. The loop ends after k elements and leaves a surplus one to read_container.
      for (std::size_t i = 0; i < k; ++i) {
        if (!r.next_element(first)) {
          throw json::ReadFailure{detail::invalid_length<T>(i, detail::length_expected<T>()), {}};
        }
        detail::read_field_text(r, out, i, std::make_index_sequence<k>{});
      }
    });
    return;
  }
  if (c == '{') {
    json::read_container(r, false, [&] {
      bool first = true;
      std::string_view key;
      std::uint32_t seen = 0;
      while (r.next_key(first, key)) {
        std::size_t idx = detail::match_key<T>(key);
        if (idx < k) {
          // Tested before the colon and value are read, so the failure points at the repeated key:
          // in {"payments":[],"payments":[]} that is column 25, its closing quote.
          if (seen & (1u << idx)) {
            throw json::ReadFailure{"duplicate field `" + std::string(key) + "`", {}};
          }
          r.read_colon();
          detail::read_field_text(r, out, idx, std::make_index_sequence<k>{});
          seen |= 1u << idx;
        } else {
          // An unknown key is dropped, but its value must still be passed over to reach the next
          // key.
          r.read_colon();
          r.skip_value();
        }
      }
      // Runs after the last key, so a faulty value is reported ahead of a missing key.
      detail::missing_check<T>(seen, std::make_index_sequence<k>{});
    });
    return;
  }
  r.fail_invalid_type(detail::record_expected<T>());
}

/// Reads a whole text as one T; failures carry " at line {} column {}".
template <class T>
Result<T> parse_text(std::string_view text) {
  json::TextReader r(text);
  try {
    T out{};
    read_text(r, out);
    // Without this, text after the value, as in {"payments":[]} x, would be accepted.
    r.finish();
    return out;
  } catch (json::ReadFailure& f) {
    return Result<T>::failure(json::describe_at(text, f));
  }
}

// ---- Reading from a command argument value ----

void read_value(const json::JsonValue& v, std::string& out);
void read_value(const json::JsonValue& v, std::int32_t& out);
void read_value(const json::JsonValue& v, double& out);
void read_value(const json::JsonValue& v, bool& out);
void read_value(const json::JsonValue& v, json::JsonValue& out);
template <class X>
void read_value(const json::JsonValue& v, std::optional<X>& out);
template <class X>
void read_value(const json::JsonValue& v, std::vector<X>& out);
template <class X>
void read_value(const json::JsonValue& v, KeyedMap<X>& out);
template <JsonRecord T>
void read_value(const json::JsonValue& v, T& out);

// Marked noreturn because callers go straight on to use v as the kind they tested for.
[[noreturn]] void fail_value_type(const json::JsonValue& v, std::string_view expected);

template <class X>
void read_value(const json::JsonValue& v, std::optional<X>& out) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  read_value(v, out.emplace());
}

template <class X>
void read_value(const json::JsonValue& v, std::vector<X>& out) {
  if (v.kind() != json::JsonValue::Kind::Array) fail_value_type(v, "a sequence");
  const auto& items = v.as_array();
  out.reserve(items.size());
  for (const auto& item : items) read_value(item, out.emplace_back());
}

template <class X>
void read_value(const json::JsonValue& v, KeyedMap<X>& out) {
  if (v.kind() != json::JsonValue::Kind::Object) fail_value_type(v, "a map");
  for (const auto& [name, item] : v.as_object()) {
    X value{};
    read_value(item, value);
    out.insert_or_assign(name, std::move(value));
  }
}

namespace detail {
template <class T, std::size_t... I>
void read_field_value(const json::JsonValue& v, T& out, std::size_t idx,
                      std::index_sequence<I...>) {
  constexpr auto& fields = RecordTraits<T>::fields;
  (void)((idx == I ? (read_value(v, out.*(std::get<I>(fields).member)), true) : false) || ...);
}
}  // namespace detail

template <JsonRecord T>
void read_value(const json::JsonValue& v, T& out) {
  constexpr std::size_t k = detail::field_count<T>;
  if (v.kind() == json::JsonValue::Kind::Array) {
    const auto& items = v.as_array();
    for (std::size_t i = 0; i < k; ++i) {
      if (i >= items.size()) {
        throw json::ReadFailure{detail::invalid_length<T>(i, detail::length_expected<T>()), {}};
      }
      detail::read_field_value(items[i], out, i, std::make_index_sequence<k>{});
    }
    // Tested after the first k items are read, so a bad item among them is reported before the
    // surplus. Six items for five keys give "invalid length 6, expected fewer elements in array".
    if (items.size() > k) {
      throw json::ReadFailure{detail::invalid_length<T>(items.size(), "fewer elements in array"),
                              {}};
    }
    return;
  }
  if (v.kind() == json::JsonValue::Kind::Object) {
    std::uint32_t seen = 0;
    for (const auto& [name, item] : v.as_object()) {
      std::size_t idx = detail::match_key<T>(name);
      if (idx >= k) continue;
      detail::read_field_value(item, out, idx, std::make_index_sequence<k>{});
      seen |= 1u << idx;
    }
    detail::missing_check<T>(seen, std::make_index_sequence<k>{});
    return;
  }
  fail_value_type(v, detail::record_expected<T>());
}

/// Reads a command argument value as one T; failures carry no position.
template <class T>
Result<T> from_value(const json::JsonValue& v) {
  try {
    T out{};
    read_value(v, out);
    return out;
  } catch (json::ReadFailure& f) {
    return Result<T>::failure(std::move(f.message));
  }
}

// ---- Writing ----

inline void write(json::JsonWriter& w, const std::string& s) { w.string(s); }
inline void write(json::JsonWriter& w, std::int32_t i) { w.integer(i); }
// Whole numbers keep a fraction, 4200 becoming 4200.0, and NaN becomes null, which the double
// reader refuses on the way back.
inline void write(json::JsonWriter& w, double d) { w.number(d); }
inline void write(json::JsonWriter& w, bool b) { w.boolean(b); }
inline void write(json::JsonWriter& w, const json::JsonValue& v) { w.value(v); }
template <class X>
void write(json::JsonWriter& w, const std::optional<X>& o);
template <class X>
void write(json::JsonWriter& w, const std::vector<X>& items);
template <class X>
void write(json::JsonWriter& w, const KeyedMap<X>& map);
template <JsonRecord T>
void write(json::JsonWriter& w, const T& record);

template <class X>
void write(json::JsonWriter& w, const std::optional<X>& o) {
  if (o) {
    write(w, *o);
  } else {
    w.null();
  }
}

template <class X>
void write(json::JsonWriter& w, const std::vector<X>& items) {
  w.begin_array();
  bool first = true;
  for (const auto& item : items) {
    w.element(first);
    first = false;
    write(w, item);
  }
  w.end_array();
}

template <class X>
void write(json::JsonWriter& w, const KeyedMap<X>& map) {
  w.begin_object();
  bool first = true;
  // std::map iterates in key order, so the output is sorted whatever order the input had.
  for (const auto& [name, item] : map) {
    w.key(name, first);
    first = false;
    write(w, item);
  }
  w.end_object();
}

template <JsonRecord T>
void write(json::JsonWriter& w, const T& record) {
  w.begin_object();
  // The comma fold runs left to right, so keys come out in table order; first turns false after
  // the first key, which tells the writer that later keys are not the first.
  std::apply(
      [&](const auto&... field) {
        bool first = true;
        ((w.key(field.key, first), first = false, write(w, record.*(field.member))), ...);
      },
      RecordTraits<T>::fields);
  w.end_object();
}

/// The reply form: no white space at all.
template <class T>
std::string to_compact(const T& value) {
  json::JsonWriter w(json::Layout::Compact);
  write(w, value);
  return w.take();
}

/// The file form: two spaces per level, no line break after the last bracket.
template <class T>
std::string to_pretty(const T& value) {
  json::JsonWriter w(json::Layout::Pretty);
  write(w, value);
  return w.take();
}

}  // namespace corralix::records
