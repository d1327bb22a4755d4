#pragma once
// For tests: a fresh database with every migration applied, on a PostgreSQL cluster that the
// test binary starts on first use (in a temporary folder, on a free port) and stops at exit.
// Register test binaries that use it with add_test (one process), not gtest_discover_tests,
// so the cluster is started once per binary rather than once per test.
#include <string>

#include "db/connection.hpp"

namespace corralix::cloud::testing {

class TempDatabase {
 public:
  // Clones a migrated template database; extra_sql (test-only tables) runs on the new one.
  explicit TempDatabase(const std::string& extra_sql = {});
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  const std::string& name() const { return name_; }
  // Superuser connection string (private socket) for this database.
  const std::string& conninfo() const { return conninfo_; }
  db::Connection connect() const { return db::connect(conninfo_); }

 private:
  std::string name_;
  std::string conninfo_;
};

// Connection string of the shared cluster's `postgres` database (starts the cluster if needed).
std::string cluster_conninfo(const std::string& dbname = "postgres");

}  // namespace corralix::cloud::testing
