// An empty database of the shared test cluster (no migrations), dropped at the end of the case.
#pragma once

#include <unistd.h>

#include <string>

#include "db/connection.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::schema_tests {

class EmptyDatabase {
 public:
  explicit EmptyDatabase(const std::string& prefix = "empty")
      : name_(prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(count_++)) {
    auto admin = db::connect(testing::cluster_conninfo());
    db::exec(admin.get(), "CREATE DATABASE " + db::quote_ident(name_));
  }
  ~EmptyDatabase() {
    try {
      auto admin = db::connect(testing::cluster_conninfo());
      db::exec(admin.get(), "DROP DATABASE IF EXISTS " + db::quote_ident(name_) + " WITH (FORCE)");
    } catch (...) {
      // The cluster goes away with the process anyway.
    }
  }
  EmptyDatabase(const EmptyDatabase&) = delete;
  EmptyDatabase& operator=(const EmptyDatabase&) = delete;

  std::string conninfo() const { return testing::cluster_conninfo(name_); }
  db::Connection connect() const { return db::connect(conninfo()); }

 private:
  static inline int count_ = 0;
  std::string name_;
};

}  // namespace corralix::cloud::schema_tests
