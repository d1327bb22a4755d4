// Two accounts, and one statement run as one of them the way the gateway runs a request (role
// authenticated, the caller's claims, one transaction), for the SQL-level tests of the schema.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "db/connection.hpp"

namespace corralix::cloud::schema_tests {

inline constexpr const char* kAna = "00000000-0000-4000-8000-00000000000a";
inline constexpr const char* kBeto = "00000000-0000-4000-8000-00000000000b";

inline void add_two_users(PGconn* conn) {
  db::exec(conn,
           "INSERT INTO auth.users (id, email) VALUES ($1, 'ana@example.com'), ($2, "
           "'beto@example.com')",
           {kAna, kBeto});
}

// The first value of the first row the statement returns, or "" when it returns none.
inline std::string run_as(PGconn* conn, const char* user, const std::string& sql,
                          const db::Params& params = {}) {
  db::exec(conn, "BEGIN");
  try {
    db::exec(conn, "SET LOCAL ROLE authenticated");
    db::exec(conn, "SELECT set_config('request.jwt.claims', $1, true)",
             {std::string(R"({"role":"authenticated","sub":")") + user + "\"}"});
    auto result = db::exec(conn, sql, params);
    std::string first = db::rows(result.get()) > 0 && PQnfields(result.get()) > 0
                            ? db::text(result.get(), 0, 0)
                            : std::string();
    db::exec(conn, "COMMIT");
    return first;
  } catch (...) {
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

// The SQLSTATE the statement fails with, or "ok".
inline std::string sqlstate_as(PGconn* conn, const char* user, const std::string& sql,
                               const db::Params& params = {}) {
  try {
    run_as(conn, user, sql, params);
  } catch (const db::DbError& e) {
    return e.sqlstate();
  }
  return "ok";
}

}  // namespace corralix::cloud::schema_tests
