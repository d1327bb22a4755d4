#include "db/caller_session.hpp"

#include <vector>

#include "db/connection.hpp"
#include "db/uuid_text.hpp"

namespace corralix::cloud::db {

namespace {

std::string literal(PGconn* conn, const std::string& text) {
  char* escaped = PQescapeLiteral(conn, text.data(), text.size());
  if (!escaped) throw DbError(PQerrorMessage(conn), "", "", "", PQstatus(conn) != CONNECTION_OK);
  std::string out = escaped;
  PQfreemem(escaped);
  return out;
}

// Ids are checked for their shape first, so the query itself cannot fail on them.
const char* kSessionCheck =
    "SELECT EXISTS (SELECT 1 FROM auth.sessions WHERE id = %s::uuid AND user_id = %s::uuid)";

std::string session_query(PGconn* conn, const CallerContext& caller) {
  std::string sql = kSessionCheck;
  sql.replace(sql.find("%s"), 2, literal(conn, *caller.session_id));
  sql.replace(sql.find("%s"), 2, literal(conn, caller.user_id));
  return sql;
}

bool checkable(const CallerContext& caller) {
  return uuid_shaped(*caller.session_id) && uuid_shaped(caller.user_id);
}

void rollback(PGconn* conn) {
  if (PQstatus(conn) == CONNECTION_OK) PQclear(PQexec(conn, "ROLLBACK"));
}

}  // namespace

Begun begin_as(PGconn* conn, const CallerContext& caller, bool read_only) {
  const bool check = caller.session_id.has_value();
  if (check && !checkable(caller)) return Begun::session_ended;
  std::vector<std::string> checks;
  // Set before the role switch, while the connection's owner may still read the sessions.
  if (caller.statement_timeout_ms > 0) {
    checks.push_back("set_config('statement_timeout', " +
                     literal(conn, std::to_string(caller.statement_timeout_ms)) + ", true)");
  }
  if (check) checks.push_back("(" + session_query(conn, caller) + ")");
  std::string batch = read_only ? "BEGIN READ ONLY" : "BEGIN";
  if (!checks.empty()) {
    batch += "; SELECT ";
    for (std::size_t i = 0; i < checks.size(); ++i) batch += (i ? ", " : "") + checks[i];
  }
  // The role comes from a fixed list (the token check refuses others); quoting keeps it that way.
  batch += "; SET LOCAL ROLE " + quote_ident(caller.role) +
           "; SELECT set_config('request.jwt.claims', " + literal(conn, caller.claims_json) +
           ", true), set_config('request.jwt.claim.sub', " + literal(conn, caller.user_id) +
           ", true), set_config('request.jwt.claim.role', " + literal(conn, caller.role) +
           ", true)";
  if (!PQsendQuery(conn, batch.c_str())) {
    throw DbError(PQerrorMessage(conn), "", "", "", PQstatus(conn) != CONNECTION_OK);
  }
  // Every result must be read before the connection takes another statement.
  std::vector<Result> results;
  while (PGresult* r = PQgetResult(conn)) results.emplace_back(r);
  bool alive = true;
  for (const auto& r : results) {
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
      const char* message = PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY);
      const std::string sqlstate = state ? state : "";
      const bool lost = server_gone(conn, sqlstate);
      const std::string text = message ? message : PQerrorMessage(conn);
      rollback(conn);
      throw DbError(text, sqlstate, "", "", lost);
    }
  }
  if (results.empty()) {
    throw DbError(PQerrorMessage(conn), "", "", "", PQstatus(conn) != CONNECTION_OK);
  }
  if (check) {
    // The session's answer is the last column of the statement after BEGIN.
    const PGresult* r = results.size() > 1 ? results[1].get() : nullptr;
    alive = r && PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, PQnfields(r) - 1)) == "t";
  }
  if (!alive) {
    rollback(conn);
    return Begun::session_ended;
  }
  return Begun::ok;
}

bool session_alive(PGconn* conn, const CallerContext& caller) {
  if (!caller.session_id) return true;
  if (!checkable(caller)) return false;
  auto r = exec(conn, session_query(conn, caller));
  return text(r.get(), 0, 0) == "t";
}

}  // namespace corralix::cloud::db
