/*
 * Checks read_payload_shape on single objects, on arrays of rows and on text that is not JSON. The
 * array cases run from a table and print their input on failure, so a broken case can be told from
 * the others.
 */
#include "rest/payload_shape.hpp"

#include <gtest/gtest.h>

#include "rest/api_error.hpp"

namespace corralix::cloud::rest {
namespace {

using Keys = std::vector<std::string>;

TEST(PayloadShape, ObjectKeysInOrderWithoutNestedOnes) {
  const auto shape = read_payload_shape(R"({"b":1,"a":{"inner":2},"c":[{"x":1}]})");
  EXPECT_EQ(shape.kind, PayloadShape::Kind::Object);
  EXPECT_EQ(shape.keys, (Keys{"b", "a", "c"}));
}

TEST(PayloadShape, RowsOfAnArray) {
  struct Case {
    const char* json;
    bool objects;
    bool match;
    Keys keys;
  };
  const Case cases[] = {
      {R"([{"a":1,"b":{"z":1}},{"b":2,"a":3}])", true, true, {"a", "b"}},
      {R"([{"a":1},{"a":1,"b":2}])", true, false, {"a"}},
      {R"([{"a":1},{"b":1}])", true, false, {"a"}},
      {R"([{"a":1},2])", false, true, {"a"}},
      {R"([[{"a":1}]])", false, true, {}},
      {R"([])", true, true, {}},
  };
  for (const auto& c : cases) {
    const auto shape = read_payload_shape(c.json);
    EXPECT_EQ(shape.kind, PayloadShape::Kind::Array) << c.json;
    EXPECT_EQ(shape.rows_are_objects, c.objects) << c.json;
    EXPECT_EQ(shape.keys_match, c.match) << c.json;
    EXPECT_EQ(shape.keys, c.keys) << c.json;
  }
}

TEST(PayloadShape, NotJsonIsRefused) {
  // A lone number is valid JSON, so it is accepted with kind Other and the caller has to refuse
  // it.
  EXPECT_EQ(read_payload_shape("5").kind, PayloadShape::Kind::Other);
  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{} x"}) {
    try {
      read_payload_shape(bad);
      // Reached when nothing was thrown; without it, accepted bad input would pass unnoticed.
      ADD_FAILURE() << bad;
    } catch (const ApiException& e) {
      EXPECT_EQ(e.error.code, "PGRST102");
    }
  }
}

}  // namespace
}  // namespace corralix::cloud::rest
