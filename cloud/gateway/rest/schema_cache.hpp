#pragma once
// What the gateway knows of the exposed schema: tables, views, columns, keys, foreign keys and
// functions, read from the catalog once and handed to the planner.

#include <libpq-fe.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corralix::cloud::rest {

struct Column {
  std::string name;
  std::string type;  // as format_type() spells it, e.g. "uuid", "text[]", "public.sex"
  bool nullable = true;
  std::optional<std::string> default_expr;  // catalog text, e.g. "gen_random_uuid()"
};

struct Table {
  std::string name;
  bool is_view = false;
  std::vector<Column> columns;
  std::vector<std::string> primary_key;

  const Column* column(const std::string& name) const;
};

struct ForeignKey {
  std::string name;  // constraint name
  std::string table;
  std::vector<std::string> columns;
  std::string ref_table;
  std::vector<std::string> ref_columns;
};

struct FunctionArg {
  std::string name;
  std::string type;
  bool has_default = false;
};

struct Function {
  enum class Returns { Scalar, Composite, Void };
  std::string name;
  std::vector<FunctionArg> args;  // input arguments, in order
  char volatility = 'v';          // 'i', 's' or 'v'
  bool returns_set = false;
  Returns returns = Returns::Scalar;
  std::string return_type;
  std::vector<Column> return_columns;  // composite results
  // The function's own `set statement_timeout` (with a unit), which its calls run under instead
  // of the role's limit, as the hosted service does.
  std::optional<long long> statement_timeout_ms;
  // The function's own `set corralix.lane`: "jobs" for long work that runs on the gateway's
  // connections for jobs, apart from the pool every other request shares. Empty otherwise.
  std::string lane;
};

struct SchemaCache {
  std::map<std::string, Table> tables;  // tables and views of schema public
  std::vector<ForeignKey> foreign_keys;
  std::multimap<std::string, Function> functions;

  const Table* table(const std::string& name) const;
  // Whether any function of that name runs on the lane for jobs.
  bool runs_as_job(const std::string& function_name) const;
};

/// Reads the cache for schema `public`. Throws std::runtime_error when the catalog can't be read.
SchemaCache load_schema_cache(PGconn* conn);

}  // namespace corralix::cloud::rest
