/*
 * Feeds short literals to the query-string parsers and checks the trees that come back, from raw
 * key/value pairs through select lists, conditions and logic trees to order terms, name lists and
 * numbers. The tests call free functions and share no state, so they can run in any order.
 * Well-formed input is compared field by field, while malformed input has to end in ApiException.
 */
#include "rest/query_parser.hpp"

#include <gtest/gtest.h>

#include "rest/api_error.hpp"

namespace corralix::cloud::rest {
namespace {

TEST(QueryString, DecodesPercentAndPlusAndKeepsOrder) {
  // `b` has no '=' and still yields a pair, hence four results; `%ZZ` is not hex and passes
  // through unchanged.
  const auto pairs = parse_query_string("a=1%2C2&name=eq.Luna+Roja&b&c=%ZZ");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"a", "1,2"}));
  EXPECT_EQ(pairs[1].second, "eq.Luna Roja");
  EXPECT_EQ(pairs[2].first, "b");
  EXPECT_EQ(pairs[3].second, "%ZZ");
}

TEST(Select, ColumnsAliasesCastsAndEmbeds) {
  const auto items = parse_select(
      "id,nombre:name,weight::text,mother:animals!mother_id(id,name),"
      "events!inner(*),\"odd name\"");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].name, "id");
  EXPECT_EQ(items[1].alias, "nombre");
  EXPECT_EQ(items[1].name, "name");
  EXPECT_EQ(items[2].cast, "text");
  EXPECT_EQ(items[3].kind, SelectItem::Kind::Embed);
  EXPECT_EQ(items[3].alias, "mother");
  EXPECT_EQ(items[3].name, "animals");
  EXPECT_EQ(items[3].hint, "mother_id");
  EXPECT_EQ(items[3].children.size(), 2u);
  EXPECT_TRUE(items[4].inner);
  EXPECT_EQ(items[4].children[0].kind, SelectItem::Kind::Star);
  EXPECT_EQ(items[5].name, "odd name");
}

TEST(Select, MalformedIsRefusedWithParseError) {
  // The texts break the shape rules in different ways: a trailing comma, unbalanced parentheses,
  // an embed without a name or a child list, an empty cast, too many `!` parts, or characters a
  // bare name can't hold.
  for (const char* text :
       {"id,", "a(b", "a!inner", "(x)", "a::", "a,b)", "x->y", "a!b!c!d(*)", "id;drop table x"}) {
    try {
      parse_select(text);
      // Reached only when nothing was thrown. EXPECT_THROW would not let the test look at the code
      // and status.
      ADD_FAILURE() << text;
    } catch (const ApiException& e) {
      EXPECT_EQ(e.error.code, "PGRST100") << text;
      EXPECT_EQ(e.error.status, 400);
    }
  }
  EXPECT_THROW(parse_select(std::string(200, '(')), ApiException);
  EXPECT_THROW(parse_select("a" + std::string(100, '(') + std::string(100, ')')), ApiException);
}

TEST(Condition, OperatorsNegationAndValuesKeptLiterally) {
  const auto c = parse_condition("name", "not.ilike.*50\\%*");
  EXPECT_TRUE(c.negated);
  EXPECT_EQ(c.op, FilterOp::Ilike);
  EXPECT_EQ(c.value, "*50\\%*");
  // A top-level value is taken as it stands, commas and quotes included.
  EXPECT_EQ(parse_condition("n", "eq.a,\"b\"").value, "a,\"b\"");
  // The comma before the closing parenthesis adds a fourth, empty element, whereas `in.()` below
  // gives no elements at all.
  const auto in = parse_condition("id", "in.(1,\"a,b\",\"q\\\"x\",)");
  ASSERT_EQ(in.list.size(), 4u);
  EXPECT_EQ(in.list[1], "a,b");
  EXPECT_EQ(in.list[2], "q\"x");
  EXPECT_EQ(in.list[3], "");
  EXPECT_TRUE(parse_condition("id", "in.()").list.empty());
  // A quote inside a bare value is a plain character.
  EXPECT_EQ(parse_condition("n", "in.(x\"; --,y)").list,
            (std::vector<std::string>{"x\"; --", "y"}));
  for (const char* bad : {"eq", "xx.1", "is.maybe", "in.1,2", "in.(1", "not.eq"}) {
    EXPECT_THROW(parse_condition("c", bad), ApiException) << bad;
  }
}

TEST(Logic, NestedTreesWithQuotedValues) {
  // The quotes shield the parentheses and comma of the first value, so the list still splits into
  // three children.
  const auto node = parse_logic(true, false,
                                "(name.eq.\"Lote (3), norte\",and(age.gt.2,tag.is.null),"
                                "not.or(id.in.(1,2),code.like.*x*))");
  ASSERT_EQ(node.kind, LogicNode::Kind::Or);
  ASSERT_EQ(node.children.size(), 3u);
  EXPECT_EQ(node.children[0].leaf.value, "Lote (3), norte");
  EXPECT_EQ(node.children[1].kind, LogicNode::Kind::And);
  EXPECT_EQ(node.children[1].children[1].leaf.op, FilterOp::Is);
  EXPECT_TRUE(node.children[2].negated);
  EXPECT_EQ(node.children[2].children[0].leaf.list.size(), 2u);
  // In `(a.eq."x)` the open quote swallows the closing parenthesis, so the group never ends.
  for (const char* bad : {"a.eq.1", "(a.eq.1", "(a.eq.\"x)", "()", "(a.eq.1,)", "(and(a.eq.1)"}) {
    EXPECT_THROW(parse_logic(true, false, bad), ApiException) << bad;
  }
}

TEST(Order, KeysDirectionsAndNulls) {
  const auto terms = parse_order("born.desc.nullslast,name,id.asc.nullsfirst");
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_TRUE(terms[0].descending);
  // An empty optional does not equal false, so this also proves that `nullslast` was recorded and
  // not just left unset.
  EXPECT_EQ(terms[0].nulls_first, false);
  EXPECT_FALSE(terms[1].descending);
  EXPECT_FALSE(terms[1].nulls_first.has_value());
  EXPECT_EQ(terms[2].nulls_first, true);
  EXPECT_THROW(parse_order("name.up"), ApiException);
  EXPECT_THROW(parse_order("name,"), ApiException);
}

TEST(Names, ListsAndNumbers) {
  EXPECT_EQ(parse_name_list("\"user_id\",\"farm id\"", "columns"),
            (std::vector<std::string>{"user_id", "farm id"}));
  EXPECT_EQ(parse_non_negative("20000", "limit"), 20000);
  // The last number exceeds the range of long long and has to throw, not wrap or clamp.
  for (const char* bad : {"-1", "1e3", "", "9999999999999999999999"}) {
    EXPECT_THROW(parse_non_negative(bad, "limit"), ApiException) << bad;
  }
}

}  // namespace
}  // namespace corralix::cloud::rest
