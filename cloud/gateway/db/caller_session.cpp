#include "db/caller_session.hpp"

#include <vector>

#include "db/caller_pipeline.hpp"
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

// The statements that start the caller's transaction: BEGIN, the checks, the role, the claims.
// In a pipeline (`pipelined`) the checks, the claims and the role go in one SELECT, in that order,
// and an ended session fails its check (division by zero), so that what is queued behind it is
// never run; otherwise the check answers true or false.
std::vector<std::string> start_statements(PGconn* conn, const CallerContext& caller, bool read_only,
                                          bool pipelined) {
  std::vector<std::string> checks;
  // Set before the role switch, while the connection's owner may still read the sessions.
  if (caller.statement_timeout_ms > 0) {
    checks.push_back("set_config('statement_timeout', " +
                     literal(conn, std::to_string(caller.statement_timeout_ms)) + ", true)");
  }
  if (caller.session_id) {
    const std::string exists = "(" + session_query(conn, caller) + ")";
    checks.push_back(pipelined ? "1 / " + exists + "::int" : exists);
  }
  const std::string claims =
      "set_config('request.jwt.claims', " + literal(conn, caller.claims_json) +
      ", true), set_config('request.jwt.claim.sub', " + literal(conn, caller.user_id) +
      ", true), set_config('request.jwt.claim.role', " + literal(conn, caller.role) + ", true)";
  std::vector<std::string> out{read_only ? "BEGIN READ ONLY" : "BEGIN"};
  std::string select;
  for (const auto& check : checks) select += (select.empty() ? "SELECT " : ", ") + check;
  if (pipelined) {
    // set_config('role', …, true) is SET LOCAL ROLE, checked the same way.
    out.push_back(select + (select.empty() ? "SELECT " : ", ") + claims + ", set_config('role', " +
                  literal(conn, caller.role) + ", true)");
    return out;
  }
  if (!select.empty()) out.push_back(select);
  // The role comes from a fixed list (the token check refuses others); quoting keeps it that way.
  out.push_back("SET LOCAL ROLE " + quote_ident(caller.role));
  out.push_back("SELECT " + claims);
  return out;
}

[[noreturn]] void refused(PGconn* conn, const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  const char* message = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  const std::string sqlstate = state ? state : "";
  const bool lost = server_gone(conn, sqlstate);
  const std::string text = message ? message : PQerrorMessage(conn);
  rollback(conn);
  throw DbError(text, sqlstate, "", "", lost);
}

bool failed(const PGresult* r) {
  const ExecStatusType status = PQresultStatus(r);
  return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

[[noreturn]] void connection_error(PGconn* conn) {
  throw DbError(PQerrorMessage(conn), "", "", "", PQstatus(conn) != CONNECTION_OK);
}

// Pipeline mode for one round trip. Leaving it, however the reading ended, reads what is still
// queued (sending the pipeline's end first if it was not sent), so the connection is left idle
// or, when broken, left for the pool to drop.
class PipelineMode {
 public:
  explicit PipelineMode(PGconn* conn) : conn_(conn) {
    if (!PQenterPipelineMode(conn)) connection_error(conn);
  }
  ~PipelineMode() { leave(); }
  PipelineMode(const PipelineMode&) = delete;
  PipelineMode& operator=(const PipelineMode&) = delete;

  void send(const char* sql, const std::vector<const char*>& values) {
    if (!PQsendQueryParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                           nullptr, nullptr, 0)) {
      connection_error(conn_);
    }
  }
  // Ends the pipeline and sends it all.
  void sync() {
    synced_ = true;
    if (!PQpipelineSync(conn_)) connection_error(conn_);
  }
  // The next query's result (none when the connection gave none), past the end of its results.
  Result next() {
    Result r(PQgetResult(conn_));
    if (r) {
      while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
    }
    return r;
  }

 private:
  void leave() {
    if (PQstatus(conn_) != CONNECTION_OK) return;
    if (!synced_ && !PQpipelineSync(conn_)) return;
    // Up to the pipeline's end; two empty answers in a row mean nothing is left to read.
    for (int empty = 0; empty < 2 && PQstatus(conn_) == CONNECTION_OK;) {
      PGresult* r = PQgetResult(conn_);
      if (!r) {
        ++empty;
        continue;
      }
      empty = 0;
      const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (end) break;
    }
    if (PQstatus(conn_) == CONNECTION_OK) PQexitPipelineMode(conn_);
  }

  PGconn* conn_;
  bool synced_ = false;
};

}  // namespace

Begun begin_as(PGconn* conn, const CallerContext& caller, bool read_only) {
  const bool check = caller.session_id.has_value();
  if (check && !checkable(caller)) return Begun::session_ended;
  std::string batch;
  for (const auto& statement : start_statements(conn, caller, read_only, false)) {
    batch += (batch.empty() ? "" : "; ") + statement;
  }
  if (!PQsendQuery(conn, batch.c_str())) connection_error(conn);
  // Every result must be read before the connection takes another statement.
  std::vector<Result> results;
  while (PGresult* r = PQgetResult(conn)) results.emplace_back(r);
  for (const auto& r : results) {
    if (failed(r.get())) refused(conn, r.get());
  }
  if (results.empty()) connection_error(conn);
  bool alive = true;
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

Begun begin_as_and_run(PGconn* conn, const CallerContext& caller, bool read_only,
                       const std::vector<Statement>& statements, std::vector<Result>& results) {
  results.clear();
  const bool check = caller.session_id.has_value();
  if (check && !checkable(caller)) return Begun::session_ended;
  const std::vector<std::string> start = start_statements(conn, caller, read_only, true);
  std::vector<Result> started;
  {
    PipelineMode pipeline(conn);
    for (const auto& sql : start) pipeline.send(sql.c_str(), {});
    for (const auto& s : statements) pipeline.send(s.sql, s.values);
    pipeline.sync();
    for (std::size_t i = 0; i < start.size(); ++i) started.push_back(pipeline.next());
    for (std::size_t i = 0; i < statements.size(); ++i) results.push_back(pipeline.next());
  }
  const PGresult* first_failure = nullptr;
  for (const auto& r : started) {
    if (!r) connection_error(conn);
    if (failed(r.get())) {
      first_failure = r.get();
      break;
    }
  }
  if (first_failure) {
    // The gated check failing is the session's end, not an error.
    const PGresult* checked = check ? started[1].get() : nullptr;
    const char* state = PQresultErrorField(first_failure, PG_DIAG_SQLSTATE);
    if (first_failure == checked && state && std::string(state) == "22012") {
      results.clear();
      rollback(conn);
      return Begun::session_ended;
    }
    results.clear();
    refused(conn, first_failure);
  }
  if (check) {
    const PGresult* r = started[1].get();
    const int gate = caller.statement_timeout_ms > 0 ? 1 : 0;
    if (PQntuples(r) != 1 || PQnfields(r) <= gate || std::string(PQgetvalue(r, 0, gate)) != "1") {
      results.clear();
      rollback(conn);
      return Begun::session_ended;
    }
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
