/*
 * Loads the tables, foreign keys and functions of schema public with three catalog queries, each
 * returning its whole result as one JSON text, and unpacks them into a SchemaCache returned by
 * value. The lookups search only that snapshot, so a later schema change shows up only after
 * another load. The JSON keys built in the SQL and those read by load_schema_cache must stay in
 * step.
 */
#include "rest/schema_cache.hpp"

#include "db/connection.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace corralix::cloud::rest {
namespace {

// `attnum > 0` leaves out system columns, and dropped columns are filtered because pg_attribute
// keeps their rows. Key columns follow the constraint's order, not the table's: PRIMARY KEY (b, a)
// gives ["b","a"]. Materialized views count as views.
constexpr const char* kTablesSql = R"sql(
SELECT coalesce(json_agg(json_build_object(
  'name', c.relname,
  'is_view', c.relkind IN ('v', 'm'),
  'columns', (SELECT coalesce(json_agg(json_build_object(
                'name', a.attname,
                'type', format_type(a.atttypid, a.atttypmod),
                'nullable', NOT a.attnotnull,
                'default', pg_get_expr(d.adbin, d.adrelid)) ORDER BY a.attnum), '[]')
              FROM pg_attribute a
              LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
              WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped),
  'primary_key', (SELECT coalesce(json_agg(a.attname ORDER BY k.ord), '[]')
                  FROM pg_constraint con
                  CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord)
                  JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum
                  WHERE con.conrelid = c.oid AND con.contype = 'p'))), '[]')::text
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'f', 'p')
)sql";

// Both column lists are sorted by position in the constraint, so entry i of `columns` references
// entry i of `ref_columns`. A key with either end outside public is left out.
constexpr const char* kForeignKeysSql = R"sql(
SELECT coalesce(json_agg(json_build_object(
  'name', con.conname,
  'table', c.relname,
  'ref_table', rc.relname,
  'columns', (SELECT json_agg(a.attname ORDER BY k.ord)
              FROM unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord)
              JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum),
  'ref_columns', (SELECT json_agg(a.attname ORDER BY k.ord)
                  FROM unnest(con.confkey) WITH ORDINALITY AS k(attnum, ord)
                  JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.attnum))
  ORDER BY con.conname), '[]')::text
FROM pg_constraint con
JOIN pg_class c ON c.oid = con.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_class rc ON rc.oid = con.confrelid JOIN pg_namespace rn ON rn.oid = rc.relnamespace
WHERE con.contype = 'f' AND n.nspname = 'public' AND rn.nspname = 'public'
)sql";

// proallargtypes is null when a function has only input arguments, hence the fallback to
// proargtypes and to mode 'i'. The ordinality counts from 1, as the subscripts of the name and
// mode arrays do. A timeout of `30s` becomes 30000. Aggregates, window functions and procedures
// are excluded by prokind.
constexpr const char* kFunctionsSql = R"sql(
SELECT coalesce(json_agg(json_build_object(
  'name', p.proname,
  'volatility', p.provolatile,
  'statement_timeout_ms', (SELECT (extract(epoch FROM split_part(c, '=', 2)::interval) * 1000)::bigint
                           FROM unnest(p.proconfig) AS c WHERE c LIKE 'statement_timeout=%' LIMIT 1),
  'lane', (SELECT split_part(c, '=', 2) FROM unnest(p.proconfig) AS c
           WHERE c LIKE 'corralix.lane=%' LIMIT 1),
  'returns_set', p.proretset,
  'return_type', format_type(p.prorettype, NULL),
  'return_typtype', t.typtype,
  'defaults', p.pronargdefaults,
  'args', (SELECT coalesce(json_agg(json_build_object(
             'name', coalesce(p.proargnames[a.i], ''),
             'type', format_type(a.typ, NULL),
             'mode', coalesce(p.proargmodes[a.i], 'i')) ORDER BY a.i), '[]')
           FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]))
                WITH ORDINALITY AS a(typ, i)),
  'columns', CASE WHEN t.typrelid <> 0 THEN
               (SELECT json_agg(json_build_object(
                  'name', a.attname, 'type', format_type(a.atttypid, a.atttypmod))
                  ORDER BY a.attnum)
                FROM pg_attribute a
                WHERE a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped)
             END)), '[]')::text
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
JOIN pg_type t ON t.oid = p.prorettype
WHERE n.nspname = 'public' AND p.prokind = 'f'
)sql";

// Expects exactly one row, which the three queries give even for an empty schema: they aggregate
// without GROUP BY and coalesce to '[]'.
nlohmann::json query_json(PGconn* conn, const char* sql) {
  // A lost connection surfaces as db::DbError, so a reload after a restart answers 503.
  const db::Result result = db::exec(conn, sql);
  if (db::rows(result.get()) != 1) throw std::runtime_error("reading the schema cache failed");
  return nlohmann::json::parse(PQgetvalue(result.get(), 0, 0));
}

// Anything but an array, JSON null included, becomes an empty list; an element that is not a
// string throws.
std::vector<std::string> strings(const nlohmann::json& array) {
  std::vector<std::string> out;
  if (array.is_array()) {
    for (const auto& item : array) out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

// Matches the exact, case-sensitive name. The pointer refers into `columns` and dies with the
// table or when the vector reallocates.
const Column* Table::column(const std::string& wanted) const {
  for (const auto& c : columns) {
    if (c.name == wanted) return &c;
  }
  return nullptr;
}

// The pointer refers to the map's own entry, so it must not outlive the cache.
const Table* SchemaCache::table(const std::string& wanted) const {
  const auto it = tables.find(wanted);
  return it == tables.end() ? nullptr : &it->second;
}

// Overloads share a name and only the name is given here, so one overload on the lane is enough
// for a yes.
bool SchemaCache::runs_as_job(const std::string& function_name) const {
  const auto [from, to] = functions.equal_range(function_name);
  for (auto it = from; it != to; ++it) {
    if (it->second.lane == "jobs") return true;
  }
  return false;
}

SchemaCache load_schema_cache(PGconn* conn) {
  SchemaCache cache;
  for (const auto& t : query_json(conn, kTablesSql)) {
    Table table;
    table.name = t["name"];
    table.is_view = t["is_view"];
    for (const auto& c : t["columns"]) {
      Column column{c["name"], c["type"], c["nullable"], std::nullopt};
      // A column without a default arrives as JSON null and leaves the optional unset.
      if (c["default"].is_string()) column.default_expr = c["default"].get<std::string>();
      table.columns.push_back(std::move(column));
    }
    table.primary_key = strings(t["primary_key"]);
    // emplace takes both arguments by reference and builds the key before the value, so the name
    // is copied before the table is moved from.
    cache.tables.emplace(table.name, std::move(table));
  }
  for (const auto& f : query_json(conn, kForeignKeysSql)) {
    cache.foreign_keys.push_back(ForeignKey{f["name"], f["table"], strings(f["columns"]),
                                            f["ref_table"], strings(f["ref_columns"])});
  }
  for (const auto& f : query_json(conn, kFunctionsSql)) {
    Function fn;
    fn.name = f["name"];
    fn.volatility = f["volatility"].get<std::string>().at(0);
    // JSON null means the function has no such setting, and the field then stays unset.
    if (f.contains("statement_timeout_ms") && f["statement_timeout_ms"].is_number()) {
      fn.statement_timeout_ms = f["statement_timeout_ms"].get<long long>();
    }
    if (f.contains("lane") && f["lane"].is_string()) fn.lane = f["lane"];
    fn.returns_set = f["returns_set"];
    fn.return_type = f["return_type"];
    const std::string typtype = f["return_typtype"];
    std::vector<Column> out_columns;
    for (const auto& a : f["args"]) {
      const std::string mode = a["mode"];
      // Modes 'i', 'b' and 'v' are passed by the caller, while 'o', 'b' and 't' describe the
      // result. An INOUT argument ('b') therefore lands in both lists.
      if (mode == "i" || mode == "b" || mode == "v") {
        fn.args.push_back(FunctionArg{a["name"], a["type"], false});
      }
      if (mode == "o" || mode == "b" || mode == "t") {
        out_columns.push_back(Column{a["name"], a["type"], true, std::nullopt});
      }
    }
    const int defaults = f["defaults"];
    // PostgreSQL allows defaults only on the last input arguments, so marking runs backwards: with
    // three arguments and two defaults, args[2] and then args[1] are marked.
    for (int i = 0; i < defaults && i < static_cast<int>(fn.args.size()); ++i) {
      fn.args[fn.args.size() - 1 - i].has_default = true;
    }
    // A named row type brings its columns from the catalog, while `record` takes them from the
    // output arguments. A `record` without output arguments stays Scalar, as does a function with
    // a single OUT argument of a scalar type, because its return type is that argument's type.
    if (fn.return_type == "void") {
      fn.returns = Function::Returns::Void;
    } else if (typtype == "c") {
      fn.returns = Function::Returns::Composite;
      for (const auto& c : f["columns"]) {
        fn.return_columns.push_back(Column{c["name"], c["type"], true, std::nullopt});
      }
    } else if (fn.return_type == "record" && !out_columns.empty()) {
      fn.returns = Function::Returns::Composite;
      fn.return_columns = std::move(out_columns);
    }
    // The multimap keeps overloads as separate entries under one name.
    cache.functions.emplace(fn.name, std::move(fn));
  }
  return cache;
}

}  // namespace corralix::cloud::rest
