#pragma once
// A thin layer over libpq: owned connections and results, parameterised statements,
// errors that keep PostgreSQL's SQLSTATE and texts.
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  // True when the server could not be reached or the connection broke: the caller answers 503.
  bool connection_lost() const { return connection_lost_; }

 private:
  std::string sqlstate_;
  std::string detail_;
  std::string hint_;
  bool connection_lost_;
};

// Opens a connection; throws DbError (connection_lost) when the server cannot be reached.
Connection connect(const std::string& conninfo);

// Runs one statement with text parameters ($1, $2, …). Throws DbError on failure.
Result exec(PGconn* conn, std::string_view sql, const Params& params = {});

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
