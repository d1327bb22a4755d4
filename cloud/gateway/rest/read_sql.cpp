/*
 * Turns a read plan into one PostgreSQL statement whose single row holds a total, the number of
 * rows returned and the JSON body. render_read builds the SELECT and calls itself for embedded
 * children, which become lateral joins; render_answer wraps that SELECT in a CTE and, when a total
 * is wanted, renders the plan again without order and paging. Both passes share one Query for
 * bound values and one counter, which keeps aliases distinct across the statement.
 */
#include <set>

#include "rest/sql_query.hpp"

namespace corralix::cloud::rest {
namespace {

// Gathers the columns tested with `is` at any depth, since such a test may name an embed instead
// of a column. Ordinary column names land in the set too, but it is only probed with child keys.
void embed_keys_used(const LogicNode& node, std::set<std::string>& keys) {
  if (node.kind == LogicNode::Kind::Leaf) {
    if (node.leaf.op == FilterOp::Is) keys.insert(node.leaf.column);
    return;
  }
  for (const auto& child : node.children) embed_keys_used(child, keys);
}

}  // namespace

std::string render_read(const ReadPlan& plan, const std::string& from, Query& q, int& counter,
                        bool count_only, const std::string& parent_alias) {
  // Numbers are taken in rendering order: a plan with one childless embed uses t0, j1 and t2.
  const std::string alias = "t" + std::to_string(counter++);
  std::set<std::string> filtered_embeds;
  for (const auto& w : plan.where) embed_keys_used(w, filtered_embeds);

  std::string joins;
  std::vector<std::string> conditions;
  // An embedded row set is joined by a lateral reference to its parent's row.
  for (const auto& [col, parent_col] : plan.join) {
    conditions.push_back(alias + "." + quote_ident(col) + " = " + parent_alias + "." +
                         quote_ident(parent_col));
  }
  std::vector<std::pair<std::string, std::string>> embed_aliases;
  std::vector<std::string> join_alias(plan.children.size());
  for (size_t i = 0; i < plan.children.size(); ++i) {
    const ReadPlan& child = plan.children[i];
    // A count needs only the embeds that can decide whether a row matches. A skipped child keeps
    // an empty join alias, which goes unread because a count selects just `1`.
    if (count_only && !child.inner && !filtered_embeds.count(child.key)) continue;
    const std::string j = "j" + std::to_string(counter++);
    join_alias[i] = j;
    embed_aliases.emplace_back(child.key, j);
    const std::string child_sql = render_read(child, "", q, counter, false, alias);
    joins += " LEFT JOIN LATERAL (SELECT " +
             std::string(child.to_one ? "row_to_json(_s)" : "json_agg(_s)") + " AS v FROM (" +
             child_sql + ") _s) " + j + " ON true";
    // json_agg over no rows is NULL, and so is the value of a to-one child without a row, so this
    // drops parents that have no match.
    if (child.inner) conditions.push_back(j + ".v IS NOT NULL");
  }

  std::string items;
  if (count_only) {
    items = "1";
  } else {
    for (const auto& field : plan.fields) {
      if (!items.empty()) items += ", ";
      if (field.embed >= 0) {
        const ReadPlan& child = plan.children[field.embed];
        const std::string& j = join_alias[field.embed];
        items += (child.to_one ? j + ".v" : "coalesce(" + j + ".v, '[]'::json)") + " AS " +
                 quote_ident(field.key);
      } else if (field.column.empty()) {
        items += alias + " AS v";  // rows of a scalar set-returning function
      } else {
        items += alias + "." + quote_ident(field.column);
        if (!field.cast.empty()) items += "::" + field.cast;
        items += " AS " + quote_ident(field.key);
      }
    }
  }

  for (const auto& w : plan.where) conditions.push_back(render_logic(w, alias, q, embed_aliases));

  std::string sql = "SELECT " + items + " FROM " +
                    (from.empty() ? qualified(plan.relation) : from) + " AS " + alias + joins +
                    " WHERE true";
  for (const auto& c : conditions) sql += " AND " + c;
  // A count leaves out LIMIT and OFFSET so that the total covers all matching rows, not one page.
  if (!count_only) {
    sql += render_order(plan.order, alias);
    if (plan.limit) sql += " LIMIT " + q.bind(std::to_string(*plan.limit)) + "::bigint";
    if (plan.offset > 0) sql += " OFFSET " + q.bind(std::to_string(plan.offset)) + "::bigint";
  }
  return sql;
}

std::string render_answer(const ReadPlan& plan, const std::string& from, const std::string& with,
                          Query& q, bool count, bool single, bool head, bool scalar_rows) {
  int counter = 0;
  const std::string rows = render_read(plan, from, q, counter, false, "");
  std::string total = "NULL::bigint";
  if (count) {
    total = "(SELECT count(*) FROM (" + render_read(plan, from, q, counter, true, "") + ") _c)";
  }
  const std::string value = scalar_rows ? "_s.v" : "_s";
  std::string body = "coalesce(json_agg(" + value + "), '[]')::text";
  // Over no rows this gives NULL instead of '[]'. With several rows it shows the first, while
  // count(*) still reports how many there were.
  if (single) body = "(json_agg(" + value + ") -> 0)::text";
  if (head) body = "NULL::text";
  // A non-empty `with` must already start with the WITH keyword, as only a comma and the next CTE
  // are added.
  return (with.empty() ? "WITH " : with + ", ") + "_src AS (" + rows + ") SELECT " + total +
         ", count(*), " + body + " FROM _src _s";
}

Query read_statement(const Plan& plan) {
  Query q;
  q.sql = render_answer(plan.read, "", "", q, plan.count, plan.single, plan.head, false);
  return q;
}

}  // namespace corralix::cloud::rest
