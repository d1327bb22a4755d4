/*
 * Builds JSON text in one string as the calls arrive, without checking that they form a valid
 * document. The caller opens a container, announces each entry with key or element, writes its
 * value, and closes the container. The caller also tracks which entry is first, since the writer
 * keeps only a depth and one flag rather than a stack. take ends the sequence by moving the text
 * out.
 */
#pragma once
// The one JSON writer of the host: compact for replies, two-space indented for data files.

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/json/json_value.hpp"
#include "commands/json/number_text.hpp"

namespace corralix::json {

enum class Layout { Compact, Pretty };

class JsonWriter {
 public:
  explicit JsonWriter(Layout layout) : pretty_(layout == Layout::Pretty) { out_.reserve(128); }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  /// Starts an object member: separator, indentation, the key and the colon.
  void key(std::string_view name, bool first) {
    separator(first);
    append_quoted(out_, name);
    if (pretty_) {
      out_ += ": ";
    } else {
      out_ += ':';
    }
  }
  /// Starts an array element.
  void element(bool first) { separator(first); }

  void null() { done("null"); }
  void boolean(bool b) { done(b ? "true" : "false"); }
  void integer(std::int64_t i) {
    append_int(out_, i);
    has_value_ = true;
  }
  void uinteger(std::uint64_t u) {
    append_uint(out_, u);
    has_value_ = true;
  }
  void number(double d) {
    append_float(out_, d);
    has_value_ = true;
  }
  void string(std::string_view s) {
    append_quoted(out_, s);
    has_value_ = true;
  }
  void value(const JsonValue& v);

  std::string take() { return std::move(out_); }

 private:
  // Clears the flag so that a container closed at once comes out as {} or [] in the pretty layout
  // too.
  void open(char c) {
    ++depth_;
    has_value_ = false;
    out_ += c;
  }
  // Depth drops first so the bracket lines up with the line that opened it: a pretty [1] is "[",
  // newline, two spaces, "1", newline, "]". The flag is set afterwards because the closed
  // container is itself a value of its parent.
  void close(char c) {
    --depth_;
    if (pretty_ && has_value_) {
      out_ += '\n';
      indent();
    }
    out_ += c;
    has_value_ = true;
  }
  // In the pretty layout even the first entry needs a line break, so only the comma depends on
  // first.
  void separator(bool first) {
    if (pretty_) {
      out_ += first ? "\n" : ",\n";
      indent();
    } else if (!first) {
      out_ += ',';
    }
  }
  void indent() { out_.append(static_cast<size_t>(depth_) * 2, ' '); }
  void done(std::string_view text) {
    out_ += text;
    has_value_ = true;
  }

  std::string out_;
  bool pretty_;
  int depth_ = 0;
  // True once a value has been written since the last open; close reads it to tell an empty
  // container from a filled one.
  bool has_value_ = false;
};

std::string write_value(const JsonValue& v, Layout layout);

}  // namespace corralix::json
