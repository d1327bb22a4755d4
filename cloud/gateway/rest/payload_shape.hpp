#pragma once
// What the planner needs of a JSON payload (its kind and the keys of its rows), read without
// building the document: a large import is passed to PostgreSQL as the text it came in.

#include <string>
#include <string_view>
#include <vector>

namespace corralix::cloud::rest {

struct PayloadShape {
  enum class Kind { Object, Array, Other };
  Kind kind = Kind::Other;
  bool rows_are_objects = true;   // arrays: every element is an object
  bool keys_match = true;         // arrays: every row has the keys of the first
  std::vector<std::string> keys;  // the object's keys, or the first row's, in order
};

/// Reads the shape; throws ApiException (PGRST102) when the text is not JSON.
PayloadShape read_payload_shape(std::string_view json);

}  // namespace corralix::cloud::rest
