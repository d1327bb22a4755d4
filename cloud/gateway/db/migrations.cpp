#include "db/migrations.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "db/connection.hpp"

namespace corralix::cloud::db {

namespace fs = std::filesystem;

std::vector<Migration> read_migrations(const fs::path& dir) {
  std::vector<Migration> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".sql") continue;
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits == 0 || digits >= name.size() || name[digits] != '_') {
      throw std::runtime_error("migration file name must look like NNNN_name.sql: " + name);
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    out.push_back({name.substr(0, digits), name, body.str()});
  }
  std::sort(out.begin(), out.end(),
            [](const Migration& a, const Migration& b) { return a.name < b.name; });
  std::set<std::string> seen;
  for (const auto& m : out) {
    if (!seen.insert(m.version).second) {
      throw std::runtime_error("two migrations share the version " + m.version);
    }
  }
  return out;
}

std::vector<std::string> apply_migrations(PGconn* conn, const std::vector<Migration>& migrations) {
  exec_script(conn,
              "CREATE SCHEMA IF NOT EXISTS corralix_cloud;"
              "CREATE TABLE IF NOT EXISTS corralix_cloud.schema_migrations ("
              " name text PRIMARY KEY, version text NOT NULL,"
              " applied_at timestamptz NOT NULL DEFAULT now())");
  // Two gateways starting on one database take turns.
  exec(conn, "SELECT pg_advisory_lock(7253101)");
  std::vector<std::string> applied;
  try {
    Result done = exec(conn, "SELECT name FROM corralix_cloud.schema_migrations");
    std::set<std::string> recorded;
    for (int r = 0; r < rows(done.get()); ++r) recorded.insert(text(done.get(), r, 0));
    for (const auto& m : migrations) {
      if (recorded.count(m.name)) continue;
      exec(conn, "BEGIN");
      try {
        exec_script(conn, m.sql);
        exec(conn, "INSERT INTO corralix_cloud.schema_migrations (version, name) VALUES ($1, $2)",
             {m.version, m.name});
        exec(conn, "COMMIT");
      } catch (const DbError& e) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw DbError("migration " + m.name + " failed: " + e.what(), e.sqlstate(), e.detail(),
                      e.hint(), e.connection_lost());
      }
      applied.push_back(m.name);
    }
    // Tell running gateways to read the schema again.
    if (!applied.empty()) exec(conn, "NOTIFY pgrst, 'reload schema'");
  } catch (...) {
    PQclear(PQexec(conn, "SELECT pg_advisory_unlock(7253101)"));
    throw;
  }
  exec(conn, "SELECT pg_advisory_unlock(7253101)");
  return applied;
}

}  // namespace corralix::cloud::db
