#pragma once
// The third stage's building blocks: SQL text with its values kept apart as parameters.

#include <optional>
#include <string>
#include <vector>

#include "rest/plan.hpp"

namespace corralix::cloud::rest {

struct Query {
  std::string sql;
  std::vector<std::optional<std::string>> params;

  /// Adds a value and answers its placeholder ("$n").
  std::string bind(std::optional<std::string> value);
};

/// A double-quoted identifier. Names reaching here were found in the schema cache.
std::string quote_ident(const std::string& name);
/// `"public"."name"`.
std::string qualified(const std::string& name);

/// A filter tree over the relation aliased `alias`; `embed_alias(key)` names an embed's join.
std::string render_logic(const LogicNode& node, const std::string& alias, Query& q,
                         const std::vector<std::pair<std::string, std::string>>& embed_aliases);

std::string render_order(const std::vector<OrderTerm>& order, const std::string& alias);

/// `SELECT ...` of a read plan (without the final aggregation). `from` is the FROM item (with
/// no alias; empty for the plan's table); the rows get the alias t<n>. An embedded plan joins
/// to `parent_alias`.
std::string render_read(const ReadPlan& plan, const std::string& from, Query& q, int& counter,
                        bool count_only, const std::string& parent_alias);

/// The statement that answers a read: columns total (or null), page row count, body text.
std::string render_answer(const ReadPlan& plan, const std::string& from, const std::string& with,
                          Query& q, bool count, bool single, bool head, bool scalar_rows);

/// The statements a plan runs.
Query read_statement(const Plan& plan);
Query mutate_statement(const Plan& plan);
Query call_statement(const Plan& plan);

}  // namespace corralix::cloud::rest
