/*
 * Gives each test database its own copy of a migrated template on one shared PostgreSQL cluster.
 * The first use starts the cluster and applies the schema once; later databases are cloned from
 * the result.
 */
#include "testing/temp_database.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "db/migrations.hpp"
#include "db/pg_cluster.hpp"

namespace corralix::cloud::testing {

namespace {

struct SharedCluster {
  std::filesystem::path dir;
  std::unique_ptr<db::PgCluster> cluster;
  // The server must stop before its data folder is removed.
  ~SharedCluster() {
    if (cluster) cluster->stop();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

constexpr const char* kTemplate = "corralix_template";

SharedCluster& shared() {
  static SharedCluster s;
  static std::once_flag started;
  // If the setup throws, the flag stays unset and the next caller runs it again.
  std::call_once(started, [] {
    char tmpl[] = "/tmp/corralix-testdb-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
    s.dir = tmpl;
    s.cluster = db::PgCluster::start({.dir = s.dir, .durable = false});
    auto admin = db::connect(s.cluster->conninfo());
    db::exec(admin.get(), std::string("CREATE DATABASE ") + kTemplate);
    // This connection ends with the lambda, before any clone is made: PostgreSQL refuses to copy a
    // template while other sessions are connected to it.
    auto conn = db::connect(s.cluster->conninfo(kTemplate));
    db::apply_schema(conn.get(), db::builtin_migrations(), db::builtin_definitions());
  });
  return s;
}

std::atomic<int> counter{0};

}  // namespace

std::string cluster_conninfo(const std::string& dbname) {
  return shared().cluster->conninfo(dbname);
}

TempDatabase::TempDatabase(const std::string& extra_sql) {
  auto& s = shared();
  // The process id separates test binaries and the atomic counter separates databases within one:
  // `test_4711_0`, then `test_4711_1`.
  name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  auto admin = db::connect(s.cluster->conninfo());
  db::exec(admin.get(), "CREATE DATABASE " + db::quote_ident(name_) + " TEMPLATE " + kTemplate);
  conninfo_ = s.cluster->conninfo(name_);
  if (!extra_sql.empty()) {
    auto conn = connect();
    db::exec_script(conn.get(), extra_sql);
  }
}

TempDatabase::~TempDatabase() {
  try {
    auto admin = db::connect(shared().cluster->conninfo());
    // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
    db::exec(admin.get(), "DROP DATABASE IF EXISTS " + db::quote_ident(name_) + " WITH (FORCE)");
  } catch (...) {
    // The cluster goes away with the process anyway.
  }
}

}  // namespace corralix::cloud::testing
