#pragma once
// A strict, single-pass JSON text reader. It keeps one position that only moves forward, and every
// failure carries the point just after the byte at which it was found, from which the message's
// line and column are computed. Record, list and map readers (records/record_json.hpp) drive it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/json/json_value.hpp"

namespace corralix::json {

/// A reader failure. `point` is unset for the record-level failures (missing or duplicate field,
/// invalid length), which take the position at which the reader stands after the record's end.
struct ReadFailure {
  std::string message;
  std::optional<std::size_t> point;
};

/// "{message} at line {line} column {column}" for a failure at `point` of `text`.
std::string describe_at(std::string_view text, const ReadFailure& failure);

struct ParsedNumber {
  enum class Kind { UInt, Int, Float } kind;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0.0;
};

class TextReader {
 public:
  explicit TextReader(std::string_view text) : s_(text.data()), n_(text.size()) {}

  std::string_view text() const { return {s_, n_}; }
  std::size_t index() const { return i_; }

  /// Skips white space and returns the next byte, or -1 at the end of the text.
  int peek_ws() {
    while (i_ < n_) {
      char c = s_[i_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
      ++i_;
    }
    return -1;
  }
  int peek() const { return i_ < n_ ? static_cast<unsigned char>(s_[i_]) : -1; }
  void eat() { ++i_; }

  /// Failure at the byte that was peeked (not yet consumed).
  [[noreturn]] void fail_peek(std::string message) const;
  /// Failure at the last byte consumed.
  [[noreturn]] void fail_here(std::string message) const;

  /// Takes one unit of the nesting budget before entering "[" or "{".
  void enter() {
    if (--depth_budget_ == 0) fail_peek("recursion limit exceeded");
  }
  void leave() { ++depth_budget_; }

  /// Reads a string after its opening quote; the view lives until the next string is read.
  std::string_view read_string();
  /// Reads a number; the leading "-", if any, has been consumed when `positive` is false.
  ParsedNumber read_number(bool positive);
  /// Consumes the rest of "true", "false" or "null" after its first byte.
  void read_ident(std::string_view rest);

  /// The "invalid type" failure for the value that starts at the next byte.
  [[noreturn]] void fail_invalid_type(std::string_view expected);

  /// Element separator of an array: true when an element follows (its first byte is next).
  bool next_element(bool& first);
  /// Member separator of an object: true when a key follows; the key is then read into `key`.
  bool next_key(bool& first, std::string_view& key);
  void read_colon();

  /// Ends an array or object after its elements; on `failure` the end is still looked at and its
  /// own failure dropped, and a failure without a point takes the position reached.
  void end_array();
  void end_object();
  [[noreturn]] void rethrow_after_end(ReadFailure failure, bool array);

  /// Any well-formed JSON value, discarded; no nesting budget is used.
  void skip_value();
  /// Any JSON value, kept.
  JsonValue read_any();
  /// After the root value only white space may follow.
  void finish();

 private:
  void skip_string();
  void skip_number();
  std::uint16_t read_hex4();
  std::uint16_t skip_hex4();
  void read_escape();
  void read_unicode_escape();
  double to_double(std::size_t start, bool any_nonzero_digit, long long exp10);

  const char* s_;
  std::size_t n_;
  std::size_t i_ = 0;
  int depth_budget_ = 128;
  std::string scratch_;
};

/// Runs `body` for the inside of a container opened at the reader's position, then its end step.
template <class Body>
void read_container(TextReader& r, bool array, Body&& body) {
  r.enter();
  r.eat();
  try {
    body();
  } catch (ReadFailure& failure) {
    r.rethrow_after_end(std::move(failure), array);
  }
  if (array) {
    r.end_array();
  } else {
    r.end_object();
  }
  r.leave();
}

/// Parses a whole text as one JSON value, failures with their line and column.
struct ParsedValue {
  std::optional<JsonValue> value;
  std::string error;
};
ParsedValue parse_json(std::string_view text);

}  // namespace corralix::json
