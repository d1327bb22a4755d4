/*
 * Scans JSON text as a stream of events and records its top-level kind and the keys of its rows,
 * without keeping values. ShapeReader tracks nesting in depth_, which tells a row's own keys from
 * nested ones, and writes into the PayloadShape that read_payload_shape returns. Text that fails
 * to parse ends in an ApiException.
 */
#include "rest/payload_shape.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "rest/api_error.hpp"

namespace corralix::cloud::rest {
namespace {

using json = nlohmann::json;

// The handlers return true to keep the parse going. depth_ counts the containers open at the
// moment: in [{"a":1}] the array opens at 0, the row at 1, and key "a" arrives at 2.
class ShapeReader : public nlohmann::json_sax<json> {
 public:
  explicit ShapeReader(PayloadShape& shape) : shape_(shape) {}

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool string(string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return scalar(); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) shape_.kind = PayloadShape::Kind::Object;
    if (in_row_list() && depth_ == 1) row_.clear();
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (in_row_list() && depth_ == 1) {
      // Sorting makes the comparison ignore key order, so {"a":1,"b":2} and {"b":2,"a":3} match.
      // shape_.keys is filled separately in key() and keeps the payload's order.
      std::sort(row_.begin(), row_.end());
      if (rows_ == 0) {
        first_ = row_;
      } else if (row_ != first_) {
        shape_.keys_match = false;
      }
      ++rows_;
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) shape_.kind = PayloadShape::Kind::Array;
    if (in_row_list() && depth_ == 1) shape_.rows_are_objects = false;
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    const bool top_object = shape_.kind == PayloadShape::Kind::Object && depth_ == 1;
    const bool row_object = in_row_list() && depth_ == 2;
    if (top_object || (row_object && rows_ == 0)) shape_.keys.push_back(name);
    if (row_object) row_.push_back(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Returning false makes sax_parse return false, which read_payload_shape turns into its own
    // exception.
    return false;
  }

 private:
  bool in_row_list() const { return shape_.kind == PayloadShape::Kind::Array; }
  bool scalar() {
    // A scalar directly inside the top array is a row that is not an object; deeper scalars are
    // ordinary values.
    if (in_row_list() && depth_ == 1) shape_.rows_are_objects = false;
    return true;
  }

  PayloadShape& shape_;
  int depth_ = 0;
  long long rows_ = 0;
  std::vector<std::string> row_;
  std::vector<std::string> first_;
};

}  // namespace

PayloadShape read_payload_shape(std::string_view text) {
  PayloadShape shape;
  ShapeReader reader(shape);
  if (!json::sax_parse(text.begin(), text.end(), &reader)) {
    throw ApiException{errors::invalid_body("")};
  }
  return shape;
}

}  // namespace corralix::cloud::rest
