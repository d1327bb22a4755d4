/*
 * Turns filter trees and sort terms into PostgreSQL text, with the values to compare against kept
 * out of the text as numbered parameters. render_logic walks a tree recursively and hands each
 * leaf to render_condition; both work on the same Query, so placeholder numbers follow the order
 * of rendering. Column names cannot be parameters, which is why they pass through quote_ident
 * instead.
 */
#include "rest/sql_query.hpp"

#include <algorithm>

namespace corralix::cloud::rest {
namespace {

/// An `in` list as a PostgreSQL array literal, every element quoted.
std::string array_literal(const std::vector<std::string>& items) {
  // Quoting keeps commas, braces and the word NULL inside an element as plain text: the items a,b
  // and c"d give {"a,b","c\"d"}.
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

std::string like_pattern(const std::string& value) {
  std::string out = value;
  std::replace(out.begin(), out.end(), '*', '%');
  return out;
}

std::string render_condition(const Condition& c, const std::string& alias, Query& q,
                             const std::vector<std::pair<std::string, std::string>>& embeds) {
  for (const auto& [key, join_alias] : embeds) {
    // An `is` test on an embed's key asks whether the joined row exists, so it looks at the join's
    // `v` and not at a column. With value "null" and negated set, true != true is false and the
    // text is IS NOT NULL.
    if (key == c.column && c.op == FilterOp::Is) {
      const bool is_null = c.value == "null";
      return join_alias + ".v IS " + std::string(is_null != c.negated ? "NULL" : "NOT NULL");
    }
  }
  const std::string lhs = alias + "." + quote_ident(c.column);
  std::string expr;
  switch (c.op) {
    case FilterOp::Eq:
      expr = lhs + " = " + q.bind(c.value);
      break;
    case FilterOp::Neq:
      expr = lhs + " <> " + q.bind(c.value);
      break;
    case FilterOp::Gt:
      expr = lhs + " > " + q.bind(c.value);
      break;
    case FilterOp::Gte:
      expr = lhs + " >= " + q.bind(c.value);
      break;
    case FilterOp::Lt:
      expr = lhs + " < " + q.bind(c.value);
      break;
    case FilterOp::Lte:
      expr = lhs + " <= " + q.bind(c.value);
      break;
    case FilterOp::Like:
      expr = lhs + "::text LIKE " + q.bind(like_pattern(c.value));
      break;
    case FilterOp::Ilike:
      expr = lhs + "::text ILIKE " + q.bind(like_pattern(c.value));
      break;
    case FilterOp::Cs:
      expr = lhs + " @> " + q.bind(c.value);
      break;
    case FilterOp::Cd:
      expr = lhs + " <@ " + q.bind(c.value);
      break;
    case FilterOp::In:
      // The whole list travels as one parameter whatever its length. An empty list matches no row,
      // and every row once negated.
      expr = c.list.empty() ? "false" : lhs + " = ANY(" + q.bind(array_literal(c.list)) + ")";
      break;
    case FilterOp::Is:
      if (c.value == "null") expr = lhs + " IS NULL";
      if (c.value == "not_null") expr = lhs + " IS NOT NULL";
      if (c.value == "true") expr = lhs + " IS TRUE";
      if (c.value == "false") expr = lhs + " IS FALSE";
      if (c.value == "unknown") expr = lhs + " IS UNKNOWN";
      break;
  }
  return c.negated ? "NOT (" + expr + ")" : expr;
}

}  // namespace

std::string Query::bind(std::optional<std::string> value) {
  params.push_back(std::move(value));
  // The size is taken after the push, so the first value gets $1, as PostgreSQL counts from 1.
  return "$" + std::to_string(params.size());
}

std::string quote_ident(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    if (c == '"') out += '"';
    if (c != '\0') out += c;
  }
  return out + "\"";
}

std::string qualified(const std::string& name) { return "\"public\"." + quote_ident(name); }

std::string render_logic(const LogicNode& node, const std::string& alias, Query& q,
                         const std::vector<std::pair<std::string, std::string>>& embeds) {
  if (node.kind == LogicNode::Kind::Leaf) return render_condition(node.leaf, alias, q, embeds);
  std::string out;
  for (const auto& child : node.children) {
    if (!out.empty()) out += node.kind == LogicNode::Kind::And ? " AND " : " OR ";
    out += render_logic(child, alias, q, embeds);
  }
  // An empty group gets the value that changes nothing in its parent's kind of join: true for AND,
  // false for OR.
  if (out.empty()) out = node.kind == LogicNode::Kind::And ? "true" : "false";
  // The parentheses keep a nested OR from being split by an AND around it.
  return (node.negated ? "NOT (" : "(") + out + ")";
}

std::string render_order(const std::vector<OrderTerm>& order, const std::string& alias) {
  std::string out;
  for (const auto& term : order) {
    out += out.empty() ? " ORDER BY " : ", ";
    out += alias + "." + quote_ident(term.column) + (term.descending ? " DESC" : " ASC");
    // Left unset, PostgreSQL's own order applies: nulls last for ASC, first for DESC.
    if (term.nulls_first) out += *term.nulls_first ? " NULLS FIRST" : " NULLS LAST";
  }
  return out;
}

}  // namespace corralix::cloud::rest
