#pragma once
// A thin layer over libpq: owned connections and results, parameterised statements,
// errors that keep PostgreSQL's SQLSTATE and texts.
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corralix::cloud::db {

struct ConnectionCloser {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

struct ResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// A statement parameter in text form; nullopt binds SQL NULL.
using Param = std::optional<std::string>;
using Params = std::vector<Param>;

class DbError : public std::runtime_error {
 public:
  DbError(std::string message, std::string sqlstate = {}, std::string detail = {},
          std::string hint = {}, bool connection_lost = false);
  // Five-character SQLSTATE, empty when the server gave none (e.g. the connection failed).
  const std::string& sqlstate() const { return sqlstate_; }
  const std::string& detail() const { return detail_; }
  const std::string& hint() const { return hint_; }
  // The constraint or unique index that refused the statement, when one did.
  const std::string& constraint() const { return constraint_; }
  DbError& with_constraint(std::string name) {
    constraint_ = std::move(name);
    return *this;
  }
  // True when the server could not be reached or the connection broke: the caller answers 503.
  bool connection_lost() const { return connection_lost_; }
  // True when the connection broke while COMMIT was on its way: the change may or may not be
  // stored, and the caller must not say that nothing was changed.
  bool outcome_unknown() const { return outcome_unknown_; }
  DbError& mark_outcome_unknown() {
    outcome_unknown_ = true;
    return *this;
  }
  // True when no connection came free for the caller in the whole wait: nothing was done, and
  // the request may be tried again shortly. `busy_with_own_work`: the caller's own requests held
  // its share; otherwise others' work kept the connections.
  bool busy() const { return busy_; }
  bool busy_with_own_work() const { return busy_ && busy_own_; }
  DbError& mark_busy(bool own_work = true) {
    busy_ = true;
    busy_own_ = own_work;
    return *this;
  }

 private:
  std::string sqlstate_;
  std::string detail_;
  std::string hint_;
  std::string constraint_;
  bool connection_lost_;
  bool outcome_unknown_ = false;
  bool busy_ = false;
  bool busy_own_ = false;
};

// True when a failed statement means the server went away: the connection is broken, the
// server said it is shutting down or the link failed (57P…, 08…), or libpq, with no SQLSTATE,
// says it lost the server. libpq may only notice on this call, before its status says so.
bool server_gone(PGconn* conn, std::string_view sqlstate);

// True when a libpq message says the connection to the server was lost.
bool names_lost_connection(std::string_view libpq_message);

// Opens a connection; throws DbError (connection_lost) when the server cannot be reached.
Connection connect(const std::string& conninfo);

// Runs one statement with text parameters ($1, $2, …). Throws DbError on failure; a parameter
// holding a NUL byte (which libpq would silently cut short) is refused with 22021, as PostgreSQL
// refuses one in its own input.
Result exec(PGconn* conn, std::string_view sql, const Params& params = {});

// Commits the open transaction. Throws DbError; when the connection broke on the way the error
// is marked outcome_unknown.
void commit(PGconn* conn);

// Whether a parameter can reach the server whole (no NUL byte).
bool passable(const Param& param);

// Runs a script of several statements without parameters (migrations, fixtures).
void exec_script(PGconn* conn, const std::string& sql);

// The value at (row, column), nullopt for NULL.
std::optional<std::string> value(const PGresult* result, int row, int column);
// The value at (row, column), empty for NULL.
std::string text(const PGresult* result, int row, int column);
int rows(const PGresult* result);

// Quotes an identifier for SQL text ("a""b").
std::string quote_ident(std::string_view name);

}  // namespace corralix::cloud::db
