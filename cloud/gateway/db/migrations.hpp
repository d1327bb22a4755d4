#pragma once
// Schema migrations: `NNNN_name.sql` files applied in order, each once, recorded by file name in
// corralix_cloud.schema_migrations. Each one runs in its own transaction.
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

// The migrations of cloud/migrations/, compiled into the program.
const std::vector<Migration>& builtin_migrations();

// Reads the `NNNN_name.sql` files of a folder, ordered by version. Throws on a bad name.
std::vector<Migration> read_migrations(const std::filesystem::path& dir);

// Applies those not yet recorded, in order; returns the names applied now. Throws DbError
// naming the migration that failed (nothing of it stays applied).
std::vector<std::string> apply_migrations(PGconn* conn, const std::vector<Migration>& migrations);

}  // namespace corralix::cloud::db
