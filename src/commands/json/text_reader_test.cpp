/*
 * Feeds small texts to parse_json and checks the exact error message, the kind chosen for each
 * number, and the tree that comes out. Each test starts from a fresh parse and shares no state.
 * Failures are compared as whole strings, so wording and position are both fixed here. The object
 * test also runs the tree through write_value, so it depends on the writer's spacing as well as on
 * the parser.
 */
#include "commands/json/text_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/json/writer.hpp"

namespace corralix::json {
namespace {

// Gives an empty string for a text that parses, which the nesting test relies on.
std::string error_of(std::string_view text) { return parse_json(text).error; }

TEST(ParseJson, SyntaxFailuresNameTheLineAndColumn) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"tru e", "expected ident at line 1 column 4"},
      {"+1", "expected value at line 1 column 1"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"-x", "invalid number at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"[\n1,\n]", "trailing comma at line 3 column 1"},
      {"{\n  \"a\": tx\n}", "expected ident at line 2 column 9"},
      {"[1\n", "EOF while parsing a list at line 2 column 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(ParseJson, NestingBeyondTheBudgetFails) {
  std::string deep(127, '[');
  deep += std::string(127, ']');
  EXPECT_EQ(error_of(deep), "");
  // No closing brackets follow, so the limit must be reported at the 128th opening bracket, before
  // the parser can notice that the text has ended.
  std::string too_deep(128, '[');
  EXPECT_EQ(error_of(too_deep), "recursion limit exceeded at line 1 column 128");
}

// Integers that fit 64 bits stay exact and those one step outside become Float:
// 18446744073709551615 is the largest UInt, and -9223372036854775808 the smallest Int. -0 is a
// Float because no integer kind can hold its sign. 1e-400 underflows to zero with its sign kept,
// whereas 1e400 is an error in the table above.
TEST(ParseJson, NumbersKeepTheirKind) {
  auto v = parse_json(
      "[0,-0,18446744073709551615,18446744073709551616,-9223372036854775808,"
      "-9223372036854775809,1.5,1e2,1e-400,-1e-400]");
  ASSERT_TRUE(v.value) << v.error;
  const auto& a = v.value->as_array();
  EXPECT_EQ(a[0].kind(), JsonValue::Kind::UInt);
  EXPECT_EQ(a[1].kind(), JsonValue::Kind::Float);
  EXPECT_TRUE(std::signbit(a[1].as_float()));
  EXPECT_EQ(a[2].as_uint(), 18446744073709551615u);
  EXPECT_EQ(a[3].kind(), JsonValue::Kind::Float);
  EXPECT_EQ(a[4].as_int(), INT64_MIN);
  EXPECT_EQ(a[5].kind(), JsonValue::Kind::Float);
  EXPECT_EQ(a[7].as_float(), 100.0);
  EXPECT_EQ(a[8].as_float(), 0.0);
  EXPECT_TRUE(std::signbit(a[9].as_float()));
}

TEST(ParseJson, ObjectsSortKeysAndKeepTheLastRepeat) {
  // The escaped pair d83d de00 must join into one code point: 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600, four bytes in UTF-8. The key ñ starts with byte C3 and so sorts after "b".
  auto v = parse_json(R"({"b":1,"a":{"z":[],"y":{}},"b":2,"\u00f1":"\ud83d\ude00"})");
  ASSERT_TRUE(v.value) << v.error;
  EXPECT_EQ(write_value(*v.value, Layout::Compact),
            "{\"a\":{\"y\":{},\"z\":[]},\"b\":2,\"\xc3\xb1\":\"\xf0\x9f\x98\x80\"}");
  EXPECT_EQ(write_value(*v.value, Layout::Pretty),
            "{\n  \"a\": {\n    \"y\": {},\n    \"z\": []\n  },\n  \"b\": 2,\n"
            "  \"\xc3\xb1\": \"\xf0\x9f\x98\x80\"\n}");
}

}  // namespace
}  // namespace corralix::json
