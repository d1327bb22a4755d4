/*
 * Brings a database schema up to date from migrations and definitions. apply_schema takes an
 * advisory lock, opens one transaction and walks the migrations in the order given; before each
 * unrecorded one, DefinitionRunner applies the changed definitions that it may use. The remaining
 * definitions follow, then function bodies are checked and the commit makes it all visible. Hashes
 * of the definition texts, kept in the database, decide what has changed. read_migrations supplies
 * a sorted list from a folder.
 */
#include "db/migrations.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "db/connection.hpp"

namespace corralix::cloud::db {

namespace fs = std::filesystem;

namespace {

std::string sha256_hex(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // The high half of the byte comes first: 0x2f gives "2f". The result has 64 characters, and
    // changing this form would make the recorded hashes differ and the definitions run again.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// The functions and procedures a definition makes, as `schema.name` (public when unqualified).
std::vector<std::pair<std::string, std::string>> routines_made(const std::string& sql) {
  static const std::regex made(
      R"re(create\s+(?:or\s+replace\s+)?(?:function|procedure)\s+(?:([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*)?([A-Za-z_][A-Za-z0-9_]*)\s*\()re",
      std::regex::icase);
  std::vector<std::pair<std::string, std::string>> out;
  for (auto it = std::sregex_iterator(sql.begin(), sql.end(), made); it != std::sregex_iterator();
       ++it) {
    std::string schema = (*it)[1].matched ? (*it)[1].str() : "public";
    std::string name = (*it)[2].str();
    // PostgreSQL folds unquoted names to lower case, and check_bodies compares them with the
    // catalog exactly, so Farm_Today must be looked up as farm_today.
    for (auto* s : {&schema, &name})
      std::transform(s->begin(), s->end(), s->begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.emplace_back(schema, name);
  }
  return out;
}

// Puts the file's name before the database's message while keeping the SQLSTATE, detail, hint and
// lost-connection mark, so callers can still tell errors apart by code.
DbError failed(const std::string& what, const DbError& e) {
  return DbError(what + " failed: " + e.what(), e.sqlstate(), e.detail(), e.hint(),
                 e.connection_lost());
}

class DefinitionRunner {
 public:
  // Compares text hashes with the recorded ones and queues what is new or different. The queue
  // points into `definitions`, so that vector must outlive the runner and not be changed
  // meanwhile.
  DefinitionRunner(PGconn* conn, const std::vector<Definition>& definitions)
      : conn_(conn), pending_() {
    Result done = exec(conn, "SELECT name, sha256 FROM corralix_cloud.schema_definitions");
    std::map<std::string, std::string> recorded;
    for (int r = 0; r < rows(done.get()); ++r)
      recorded[text(done.get(), r, 0)] = text(done.get(), r, 1);
    for (const auto& d : definitions) {
      auto hash = sha256_hex(d.sql);
      auto it = recorded.find(d.name);
      if (it == recorded.end() || it->second != hash) pending_.push_back({&d, hash});
    }
    // Ordered by the first migration that may use each definition, then by name. apply_before
    // relies on this order, since it stops at the first entry that is not yet due.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return std::tie(a.definition->before, a.definition->name) <
             std::tie(b.definition->before, b.definition->name);
    });
  }

  // Applies the pending definitions that migrations from `version` on may use (all: empty).
  void apply_before(const std::string& version) {
    // The versions are compared as text, which matches number order when they have the same count
    // of digits. With version "9003", an entry marked "9002" or "9003" is applied and one marked
    // "9004" waits. next_ moves forward only, so later calls carry on from there.
    while (next_ < pending_.size() &&
           (version.empty() || pending_[next_].definition->before <= version)) {
      const auto& p = pending_[next_++];
      try {
        // SET LOCAL lasts until the transaction ends, so this needs the open transaction of
        // apply_schema. With checks off, a body may name a function that a later definition makes.
        exec(conn_, "SET LOCAL check_function_bodies = off");
        exec_script(conn_, p.definition->sql);
        exec(conn_, "SET LOCAL check_function_bodies = on");
        // Recorded in the same transaction as the definition itself, so a rollback undoes both and
        // the next start tries again.
        exec(conn_,
             "INSERT INTO corralix_cloud.schema_definitions (name, sha256) VALUES ($1, $2) "
             "ON CONFLICT (name) DO UPDATE SET sha256 = excluded.sha256, applied_at = now()",
             {p.definition->name, p.hash});
      } catch (const DbError& e) {
        throw failed("definition " + p.definition->name, e);
      }
      applied_.push_back(p.definition->name);
    }
  }

  // Checks the bodies of every function the given definitions make, now that all they name
  // exists: a body naming a missing table, column or function stops the start here.
  void check_bodies(const std::vector<Definition>& definitions) {
    // Goes through all the definitions given, not just those applied now, because a new migration
    // can break a function whose own text did not change.
    for (const auto& d : definitions) {
      for (const auto& [schema, name] : routines_made(d.sql)) {
        try {
          Result found = exec(conn_,
                              "SELECT p.oid::text, l.lanvalidator::regproc::text "
                              "FROM pg_catalog.pg_proc p "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                              "JOIN pg_catalog.pg_language l ON l.oid = p.prolang "
                              "WHERE n.nspname = $1 AND p.proname = $2 AND l.lanvalidator <> 0",
                              {schema, name});
          // Overloads share a name, so the query can return several rows; each is checked by its
          // own oid with its language's validator.
          for (int r = 0; r < rows(found.get()); ++r) {
            // The validator's name comes from the catalog, not from outside.
            exec(conn_, "SELECT " + text(found.get(), r, 1) + "($1::oid)",
                 {text(found.get(), r, 0)});
          }
        } catch (const DbError& e) {
          throw failed("definition " + d.name + " (" + schema + "." + name + ")", e);
        }
      }
    }
  }

  const std::vector<std::string>& applied() const { return applied_; }

 private:
  struct Pending {
    const Definition* definition;
    std::string hash;
  };
  PGconn* conn_;
  std::vector<Pending> pending_;
  std::size_t next_ = 0;
  std::vector<std::string> applied_;
};

}  // namespace

std::vector<Migration> read_migrations(const fs::path& dir) {
  std::vector<Migration> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".sql") continue;
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    // Needs at least one digit followed directly by an underscore: 0001_first.sql gives version
    // 0001, while first.sql and 0001.sql are refused.
    if (digits == 0 || digits >= name.size() || name[digits] != '_') {
      throw std::runtime_error("migration file name must look like NNNN_name.sql: " + name);
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    out.push_back({name.substr(0, digits), name, body.str()});
  }
  // A directory is listed in no fixed order, so the sort by file name sets the order of
  // application.
  std::sort(out.begin(), out.end(),
            [](const Migration& a, const Migration& b) { return a.name < b.name; });
  std::set<std::string> seen;
  for (const auto& m : out) {
    // The set refuses a repeated version, so 0002_a.sql and 0002_b.sql cannot stand together;
    // their order would rest on the rest of the name.
    if (!seen.insert(m.version).second) {
      throw std::runtime_error("two migrations share the version " + m.version);
    }
  }
  return out;
}

Applied apply_schema(PGconn* conn, const std::vector<Migration>& migrations,
                     const std::vector<Definition>& definitions) {
  exec_script(conn,
              "CREATE SCHEMA IF NOT EXISTS corralix_cloud;"
              "CREATE TABLE IF NOT EXISTS corralix_cloud.schema_migrations ("
              " name text PRIMARY KEY, version text NOT NULL,"
              " applied_at timestamptz NOT NULL DEFAULT now());"
              "CREATE TABLE IF NOT EXISTS corralix_cloud.schema_definitions ("
              " name text PRIMARY KEY, sha256 text NOT NULL,"
              " applied_at timestamptz NOT NULL DEFAULT now())");
  // Two gateways starting on one database take turns.
  exec(conn, "SELECT pg_advisory_lock(7253101)");
  Applied applied;
  try {
    // The transaction starts after the lock is held, so the lists read below include what a
    // gateway that held the lock before has committed.
    exec(conn, "BEGIN");
    try {
      Result done = exec(conn, "SELECT name FROM corralix_cloud.schema_migrations");
      std::set<std::string> recorded;
      for (int r = 0; r < rows(done.get()); ++r) recorded.insert(text(done.get(), r, 0));
      DefinitionRunner runner(conn, definitions);
      for (const auto& m : migrations) {
        // Migrations are recognised by file name alone: a changed text under a recorded name does
        // not run again, and a renamed file counts as new.
        if (recorded.count(m.name)) continue;
        runner.apply_before(m.version);
        try {
          exec_script(conn, m.sql);
          exec(conn, "INSERT INTO corralix_cloud.schema_migrations (version, name) VALUES ($1, $2)",
               {m.version, m.name});
        } catch (const DbError& e) {
          throw failed("migration " + m.name, e);
        }
        applied.migrations.push_back(m.name);
      }
      // An empty version lifts the limit, so definitions due after the last new migration, or with
      // no new migration at all, are applied here.
      runner.apply_before({});
      if (!applied.migrations.empty() || !runner.applied().empty())
        runner.check_bodies(definitions);
      applied.definitions = runner.applied();
      // Tell running gateways to read the schema again.
      if (!applied.migrations.empty() || !applied.definitions.empty())
        exec(conn, "NOTIFY pgrst, 'reload schema'");
      // PostgreSQL delivers the NOTIFY when this commit succeeds, so listeners do not reload a
      // schema that was rolled back.
      commit(conn);
    } catch (...) {
      // Plain PQexec does not throw, so a failed rollback cannot replace the error being passed
      // on. PQclear accepts a null result.
      PQclear(PQexec(conn, "ROLLBACK"));
      throw;
    }
  } catch (...) {
    // The advisory lock belongs to the session and outlives the rollback, so it has to be released
    // separately on this path too.
    PQclear(PQexec(conn, "SELECT pg_advisory_unlock(7253101)"));
    throw;
  }
  exec(conn, "SELECT pg_advisory_unlock(7253101)");
  return applied;
}

std::vector<std::string> apply_migrations(PGconn* conn, const std::vector<Migration>& migrations) {
  return apply_schema(conn, migrations, {}).migrations;
}

}  // namespace corralix::cloud::db
