#include "db/caller_session.hpp"

#include <libpq-events.h>

#include <optional>
#include <unordered_map>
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

// Statements a connection has prepared, by their text. Kept with the connection itself (libpq's
// instance data) so they go when it goes, and forgotten when libpq reconnects it.
struct Prepared {
  std::unordered_map<std::string, std::string> names;
  unsigned next = 0;  // names are never used twice on one connection
};

// Beyond this many texts a connection prepares no more: each holds memory in its server process.
constexpr std::size_t kMostKept = 200;

int prepared_events(PGEventId id, void* info, void*) {
  if (id == PGEVT_CONNRESET) {
    auto* reset = static_cast<PGEventConnReset*>(info);
    if (auto* p = static_cast<Prepared*>(PQinstanceData(reset->conn, prepared_events))) {
      p->names.clear();
    }
  } else if (id == PGEVT_CONNDESTROY) {
    auto* gone = static_cast<PGEventConnDestroy*>(info);
    delete static_cast<Prepared*>(PQinstanceData(gone->conn, prepared_events));
  }
  return 1;
}

// Null when the connection cannot keep them (the statements are then sent as text each time).
Prepared* prepared_of(PGconn* conn) {
  if (auto* p = static_cast<Prepared*>(PQinstanceData(conn, prepared_events))) return p;
  if (!PQregisterEventProc(conn, prepared_events, "corralix-prepared", nullptr)) return nullptr;
  auto* p = new Prepared;
  if (!PQsetInstanceData(conn, prepared_events, p)) {
    delete p;
    return nullptr;
  }
  return p;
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

// One statement of the caller's pipeline. `keep`: the connection prepares it once and from then
// on only binds and runs it.
struct Step {
  std::string sql;
  std::vector<std::string> values;
  bool keep = false;
};

// The pipelined start as above, the caller's values passed as parameters so that the text is
// the same for every caller and the connection keeps it prepared. libpq passes values as C
// strings, so one holding a NUL byte could not go the same way: nullopt, and the start goes as
// text.
std::optional<std::vector<Step>> parameterised_start(const CallerContext& caller, bool read_only) {
  std::vector<std::string> values;
  const auto bind = [&values](const std::string& value) {
    values.push_back(value);
    return "$" + std::to_string(values.size());
  };
  std::string select = "SELECT ";
  if (caller.statement_timeout_ms > 0) {
    select += "set_config('statement_timeout', " +
              bind(std::to_string(caller.statement_timeout_ms)) + ", true), ";
  }
  if (caller.session_id) {
    const std::string session = bind(*caller.session_id);
    select += "1 / (SELECT EXISTS (SELECT 1 FROM auth.sessions WHERE id = " + session +
              "::uuid AND user_id = " + bind(caller.user_id) + "::uuid))::int, ";
  }
  select += "set_config('request.jwt.claims', " + bind(caller.claims_json) +
            ", true), set_config('request.jwt.claim.sub', " + bind(caller.user_id) + ", true), ";
  const std::string role = bind(caller.role);
  select += "set_config('request.jwt.claim.role', " + role + ", true), set_config('role', " + role +
            ", true)";
  for (const auto& v : values) {
    if (v.find('\0') != std::string::npos) return std::nullopt;
  }
  return std::vector<Step>{{read_only ? "BEGIN READ ONLY" : "BEGIN", {}, true},
                           {std::move(select), std::move(values), true}};
}

// Failures a kept statement can meet only because the tables changed after it was prepared:
// its result's shape changed (0A000), it is gone (26000), or a name or type it was analysed
// with no longer fits (class 42, but for privileges, which are checked as it runs).
bool went_stale(const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  if (!state) return false;
  const std::string s = state;
  return s == "0A000" || s == "26000" || (s.starts_with("42") && s != "42501");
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
  void send_prepared(const std::string& name, const std::vector<const char*>& values) {
    if (!PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                             nullptr, nullptr, 0)) {
      connection_error(conn_);
    }
  }
  void prepare(const std::string& name, const std::string& sql) {
    if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), 0, nullptr)) connection_error(conn_);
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
  Prepared* kept = prepared_of(conn);
  std::optional<std::vector<Step>> start;
  if (kept) start = parameterised_start(caller, read_only);
  if (!start) {
    start.emplace();
    for (auto& sql : start_statements(conn, caller, read_only, true)) {
      start->push_back({std::move(sql), {}, false});
    }
  }
  std::vector<Result> started;
  // Texts sent under a name prepared by an earlier round trip, by the order of their answers.
  std::vector<const std::string*> reused;
  const auto run = [&] {
    started.clear();
    results.clear();
    reused.clear();
    PipelineMode pipeline(conn);
    // Statements prepared in this round trip: their texts, in the order their answers come.
    std::vector<std::pair<const std::string*, std::string>> preparing;
    std::vector<bool> prepares;  // per statement sent, in order: whether a Parse went before it
    std::unordered_map<std::string, std::string> pending;
    const auto send = [&](const std::string& sql, const std::vector<const char*>& values,
                          bool keep) {
      if (!keep || !kept) {
        pipeline.send(sql.c_str(), values);
        prepares.push_back(false);
        reused.push_back(nullptr);
        return;
      }
      auto found = kept->names.find(sql);
      if (found != kept->names.end()) {
        pipeline.send_prepared(found->second, values);
        prepares.push_back(false);
        reused.push_back(&found->first);
        return;
      }
      reused.push_back(nullptr);
      auto queued = pending.find(sql);
      if (queued == pending.end() && kept->names.size() + pending.size() >= kMostKept) {
        pipeline.send(sql.c_str(), values);
        prepares.push_back(false);
        return;
      }
      if (queued == pending.end()) {
        queued = pending.emplace(sql, "corralix_" + std::to_string(kept->next++)).first;
        pipeline.prepare(queued->second, sql);
        preparing.emplace_back(&queued->first, queued->second);
        prepares.push_back(true);
      } else {
        prepares.push_back(false);
      }
      pipeline.send_prepared(queued->second, values);
    };
    for (const auto& step : *start) {
      std::vector<const char*> values;
      for (const auto& v : step.values) values.push_back(v.c_str());
      send(step.sql, values, step.keep);
    }
    for (const auto& s : statements) send(s.sql, s.values, s.keep);
    pipeline.sync();
    // A statement whose preparing failed answers with that failure, as it would have unprepared;
    // one prepared well is the connection's from then on.
    std::size_t parsed = 0;
    const auto answer = [&](std::size_t i) {
      if (!prepares[i]) return pipeline.next();
      Result parse = pipeline.next();
      const auto& [text, name] = preparing[parsed++];
      if (parse && !failed(parse.get())) {
        kept->names.emplace(*text, name);
        return pipeline.next();
      }
      Result aborted = pipeline.next();
      return parse ? std::move(parse) : std::move(aborted);
    };
    for (std::size_t i = 0; i < start->size(); ++i) started.push_back(answer(i));
    for (std::size_t i = 0; i < statements.size(); ++i) {
      results.push_back(answer(start->size() + i));
    }
  };
  run();
  // A kept statement keeps what its text meant when it was prepared (its values' types, its
  // result's shape). Where the tables changed since, it fails where the text sent afresh would
  // not: forget it and send everything again, which prepares the text anew. Only read-only
  // transactions go again, as they leave nothing behind.
  if (kept && read_only) {
    const std::string* stale = nullptr;
    for (std::size_t i = 0; i < reused.size(); ++i) {
      const PGresult* r = i < started.size() ? started[i].get() : results[i - started.size()].get();
      if (!r || !failed(r)) continue;
      if (reused[i] && went_stale(r)) stale = reused[i];
      break;
    }
    if (stale) {
      const std::string name = kept->names.at(*stale);
      kept->names.erase(*stale);
      rollback(conn);
      if (PQstatus(conn) == CONNECTION_OK) {
        PQclear(PQexec(conn, ("DEALLOCATE " + quote_ident(name)).c_str()));
      }
      run();
    }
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
