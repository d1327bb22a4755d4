/*
 * Turns a checked mutation plan into one SQL statement. The INSERT, UPDATE or DELETE text is built
 * first, with payload, limit and filter values going through the shared Query, whose bind() hands
 * back the text to splice in. If the caller wants no rows back, that text is the whole query.
 * Otherwise the statement gains RETURNING and becomes the CTE _m, from which render_answer reads
 * the rows named by plan.read. Identifiers are quoted here but not looked up, so the plan must
 * come from make_plan.
 */
#include "rest/sql_query.hpp"

namespace corralix::cloud::rest {
namespace {

// Starting from "WHERE true" lets each filter be appended with AND, and leaves valid SQL when
// there are no filters.
std::string where_clause(const MutatePlan& m, const std::string& alias, Query& q) {
  std::string sql = " WHERE true";
  for (const auto& w : m.where) sql += " AND " + render_logic(w, alias, q, {});
  return sql;
}

/// WHERE for UPDATE/DELETE; with a limit, the rows are picked (in order) by a subquery.
std::string target_rows(const MutatePlan& m, Query& q) {
  // PostgreSQL's UPDATE and DELETE take no LIMIT, so a limited change selects ctid values in a
  // subquery first. The filters then use alias t1, because they run inside that subquery and not
  // against the target t0.
  if (!m.limit) return where_clause(m, "t0", q);
  return " WHERE t0.ctid = ANY(ARRAY(SELECT t1.ctid FROM " + qualified(m.table->name) + " AS t1" +
         where_clause(m, "t1", q) + render_order(m.order, "t1") + " LIMIT " +
         q.bind(std::to_string(*m.limit)) + "::bigint))";
}

std::string insert_sql(const Plan& plan, Query& q, bool returning) {
  const MutatePlan& m = plan.mutate;
  const std::string table = qualified(m.table->name);
  std::string columns, values;
  for (const auto& name : m.columns) {
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += quote_ident(name);
    const std::string value = "_r." + quote_ident(name);
    if (m.missing_default) {
      // A key left out of a row takes the column's default rather than NULL.
      const Column* column = m.table->column(name);
      // For a column "qty" with default 1, a row lacking the key gets 1, while a row with "qty":
      // null still gets NULL. The column pointer is used unchecked because payload_columns has
      // already refused unknown names.
      values += "CASE WHEN _j.j ? " + q.bind(name) + " THEN " + value + " ELSE " +
                column->default_expr.value_or("NULL") + " END";
    } else {
      values += value;
    }
  }
  std::string sql = "INSERT INTO " + table + " AS t0";
  if (columns.empty()) {
    // Rows without keys: every column takes its default.
    sql += " SELECT FROM jsonb_array_elements(" + q.bind(std::string(plan.payload())) + "::jsonb)";
  } else {
    // WITH ORDINALITY numbers the payload's elements and ORDER BY _j.n feeds them to the insert in
    // that order. jsonb_populate_record converts each element to the table's own column types.
    sql += " (" + columns + ") SELECT " + values + " FROM jsonb_array_elements(" +
           q.bind(std::string(plan.payload())) +
           "::jsonb) WITH ORDINALITY AS _j(j, n) CROSS JOIN LATERAL " +
           "jsonb_populate_record(NULL::" + table + ", _j.j) AS _r ORDER BY _j.n";
  }
  if (m.resolution != Preferences::Resolution::None) {
    sql += " ON CONFLICT (";
    for (size_t i = 0; i < m.conflict.size(); ++i)
      sql += (i ? ", " : "") + quote_ident(m.conflict[i]);
    sql += ")";
    std::string sets;
    // Merging columns id and name gives "DO UPDATE SET id = EXCLUDED.id, name = EXCLUDED.name".
    // With nothing to set, the clause falls back to DO NOTHING, since an empty SET list is not
    // valid SQL.
    if (m.resolution == Preferences::Resolution::MergeDuplicates) {
      for (const auto& name : m.columns) {
        if (!sets.empty()) sets += ", ";
        sets += quote_ident(name) + " = EXCLUDED." + quote_ident(name);
      }
    }
    sql += sets.empty() ? " DO NOTHING" : " DO UPDATE SET " + sets;
  }
  return sql + (returning ? " RETURNING t0.*" : "");
}

std::string update_sql(const Plan& plan, Query& q, bool returning) {
  const MutatePlan& m = plan.mutate;
  const std::string table = qualified(m.table->name);
  std::string sets;
  for (const auto& name : m.columns) {
    if (!sets.empty()) sets += ", ";
    sets += quote_ident(name) + " = _r." + quote_ident(name);
  }
  // The payload is expanded to a single record _r, so the same values go to every row that
  // target_rows selects.
  return "UPDATE " + table + " AS t0 SET " + sets + " FROM jsonb_populate_record(NULL::" + table +
         ", " + q.bind(std::string(plan.payload())) + "::jsonb) AS _r" + target_rows(m, q) +
         (returning ? " RETURNING t0.*" : "");
}

std::string delete_sql(const Plan& plan, Query& q, bool returning) {
  const MutatePlan& m = plan.mutate;
  return "DELETE FROM " + qualified(m.table->name) + " AS t0" + target_rows(m, q) +
         (returning ? " RETURNING t0.*" : "");
}

}  // namespace

Query mutate_statement(const Plan& plan) {
  Query q;
  // A single-row answer needs the affected rows even when no representation was asked for, so
  // either flag turns RETURNING on.
  const bool returning = plan.representation || plan.single;
  std::string statement;
  switch (plan.action) {
    case ApiRequest::Action::Insert:
      statement = insert_sql(plan, q, returning);
      break;
    case ApiRequest::Action::Update:
      statement = update_sql(plan, q, returning);
      break;
    default:
      statement = delete_sql(plan, q, returning);
      break;
  }
  if (!returning) {
    q.sql = statement;
    return q;
  }
  // The name _m must match the source that Planner::mutation puts in plan.read.
  q.sql = render_answer(plan.read, "_m", "WITH _m AS (" + statement + ")", q, false, plan.single,
                        !plan.representation, false);
  return q;
}

}  // namespace corralix::cloud::rest
