#pragma once
// The parsed form of a request's query string: what to select, filter, order and page.

#include <optional>
#include <string>
#include <vector>

namespace corralix::cloud::rest {

/// One entry of `select`: `*`, a column (`alias:name::cast`) or an embedded relation
/// (`alias:name!hint!inner(...)`).
struct SelectItem {
  enum class Kind { Star, Column, Embed };
  Kind kind = Kind::Column;
  std::string alias;  // output key; empty means the name
  std::string name;
  std::string cast;  // columns only
  std::string hint;  // embeds only: a foreign key or column name
  bool inner = false;
  std::vector<SelectItem> children;
};

enum class FilterOp { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, Is, In, Cs, Cd };

struct Condition {
  std::string column;
  bool negated = false;
  FilterOp op = FilterOp::Eq;
  std::string value;              // all but `in`
  std::vector<std::string> list;  // `in`
};

/// A filter expression: a single condition, or `and`/`or` over children.
struct LogicNode {
  enum class Kind { Leaf, And, Or };
  Kind kind = Kind::Leaf;
  bool negated = false;
  Condition leaf;
  std::vector<LogicNode> children;
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  std::optional<bool> nulls_first;
};

/// Where a parameter applies: the embed path before the last dot (`children.order` -> children).
using EmbedPath = std::vector<std::string>;

struct PathFilter {
  EmbedPath path;
  LogicNode node;
};

struct PathOrder {
  EmbedPath path;
  std::vector<OrderTerm> terms;
};

struct PathPaging {
  EmbedPath path;
  std::optional<long long> limit;
  std::optional<long long> offset;
};

}  // namespace corralix::cloud::rest
