#pragma once
// The database schema, in two kinds of files:
// - migrations, `NNNN_name.sql`: what runs once (tables, columns, constraints, data moves),
//   applied in order, each once, recorded by file name in corralix_cloud.schema_migrations;
// - definitions, `<band>_<module>/NNNN_name.sql`: functions and procedures, applied whenever
//   their text changes, recorded by name and text hash in corralix_cloud.schema_definitions.
//   NNNN is the first migration that may use the definition: it is applied once every
//   migration below NNNN is, before any from NNNN on.
// Everything one start applies runs in one transaction.
#include <libpq-fe.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corralix::cloud::db {

struct Migration {
  std::string version;  // the leading digits of the file name
  std::string name;     // the file name
  std::string sql;
};

struct Definition {
  std::string before;  // the leading digits of the file name: the first migration that may use it
  std::string name;    // the path under the definitions folder, `<band>_<module>/NNNN_name.sql`
  std::string sql;
};

// The migrations of cloud/migrations/ and the definitions of cloud/schema/, compiled into the
// program.
const std::vector<Migration>& builtin_migrations();
const std::vector<Definition>& builtin_definitions();

// Reads the `NNNN_name.sql` files of a folder, ordered by version. Throws on a bad name.
std::vector<Migration> read_migrations(const std::filesystem::path& dir);

struct Applied {
  std::vector<std::string> migrations;   // names applied now
  std::vector<std::string> definitions;  // names applied now (new or changed text)
};

// Applies the migrations not yet recorded, in order, and each definition whose text is not the
// one recorded, at its place among them (see above), in one transaction. Definitions are applied
// with function bodies unchecked, so they may name each other in any order; every function a
// definition makes is then checked. Throws DbError naming the migration or definition file that
// failed, with the database's message; nothing of the start stays applied.
Applied apply_schema(PGconn* conn, const std::vector<Migration>& migrations,
                     const std::vector<Definition>& definitions);

// apply_schema without definitions (test-only migrations); returns the names applied now.
std::vector<std::string> apply_migrations(PGconn* conn, const std::vector<Migration>& migrations);

}  // namespace corralix::cloud::db
