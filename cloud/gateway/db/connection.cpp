/*
 * Wraps libpq calls so that handles are owned and failures arrive as DbError. exec and exec_script
 * pass any bad result to throw_result_error, which collects the server's fields and asks
 * server_gone whether the connection is lost. commit builds on exec and uses that answer to mark
 * an unknown outcome. Results are read through value and text while the Result that owns them is
 * alive.
 */
#include "db/connection.hpp"

namespace corralix::cloud::db {

DbError::DbError(std::string message, std::string sqlstate, std::string detail, std::string hint,
                 bool connection_lost)
    : std::runtime_error(std::move(message)),
      sqlstate_(std::move(sqlstate)),
      detail_(std::move(detail)),
      hint_(std::move(hint)),
      connection_lost_(connection_lost) {}

namespace {

std::string field(const PGresult* result, int code) {
  const char* v = PQresultErrorField(result, code);
  return v ? std::string(v) : std::string();
}

std::string trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

[[noreturn]] void throw_result_error(PGconn* conn, const PGresult* result) {
  std::string message = result ? field(result, PG_DIAG_MESSAGE_PRIMARY) : std::string();
  // Without a result, or without a primary message in it, the text libpq keeps on the connection
  // is used, less its trailing line break.
  if (message.empty()) message = trimmed(PQerrorMessage(conn));
  std::string sqlstate = result ? field(result, PG_DIAG_SQLSTATE) : std::string();
  throw DbError(message, sqlstate, result ? field(result, PG_DIAG_MESSAGE_DETAIL) : std::string(),
                result ? field(result, PG_DIAG_MESSAGE_HINT) : std::string(),
                server_gone(conn, sqlstate))
      .with_constraint(result ? field(result, PG_DIAG_CONSTRAINT_NAME) : std::string());
}

bool ok(ExecStatusType status) {
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

}  // namespace

bool names_lost_connection(std::string_view libpq_message) {
  for (std::string_view lost :
       {"server closed the connection", "no connection to the server",
        "could not send data to server", "could not receive data from server"}) {
    if (libpq_message.find(lost) != std::string_view::npos) return true;
  }
  return false;
}

bool server_gone(PGconn* conn, std::string_view sqlstate) {
  if (PQstatus(conn) != CONNECTION_OK) return true;
  // 57P01 (server shutting down) and 08006 (connection failure) match; 57014, a cancelled
  // statement, does not, because its connection is still usable.
  if (sqlstate.starts_with("57P") || sqlstate.starts_with("08")) return true;
  // The message is searched only when there is no SQLSTATE, so an ordinary server error whose text
  // holds one of these phrases is not taken for a lost connection.
  return sqlstate.empty() && names_lost_connection(PQerrorMessage(conn));
}

Connection connect(const std::string& conninfo) {
  Connection conn(PQconnectdb(conninfo.c_str()));
  // libpq returns a null handle only when it cannot allocate one; other failures give a handle
  // that carries the message, and Connection closes it during the throw.
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    throw DbError("could not connect to the database: " +
                      trimmed(conn ? PQerrorMessage(conn.get()) : "out of memory"),
                  {}, {}, {}, true);
  }
  // Notices (e.g. "relation already exists, skipping") are not ours to print.
  PQsetNoticeProcessor(
      conn.get(), [](void*, const char*) {}, nullptr);
  return conn;
}

bool passable(const Param& param) { return !param || param->find('\0') == std::string::npos; }

Result exec(PGconn* conn, std::string_view sql, const Params& params) {
  // These pointers refer to the strings in params, which must stay unchanged until PQexecParams
  // returns; a null pointer binds SQL NULL.
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) {
    if (!passable(p)) {
      throw DbError("invalid byte sequence for encoding \"UTF8\": 0x00", "22021");
    }
    values.push_back(p ? p->c_str() : nullptr);
  }
  const std::string statement(sql);
  Result result(PQexecParams(conn, statement.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0));
  if (!result || !ok(PQresultStatus(result.get()))) throw_result_error(conn, result.get());
  return result;
}

void commit(PGconn* conn) {
  try {
    exec(conn, "COMMIT");
  } catch (DbError& e) {
    if (e.connection_lost()) e.mark_outcome_unknown();
    throw;
  }
}

void exec_script(PGconn* conn, const std::string& sql) {
  Result result(PQexec(conn, sql.c_str()));
  if (!result || !ok(PQresultStatus(result.get()))) throw_result_error(conn, result.get());
}

std::optional<std::string> value(const PGresult* result, int row, int column) {
  // PQgetvalue gives an empty string for NULL, so the null test has to come first to keep the two
  // apart.
  if (PQgetisnull(result, row, column)) return std::nullopt;
  return std::string(PQgetvalue(result, row, column),
                     static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::string text(const PGresult* result, int row, int column) {
  return value(result, row, column).value_or(std::string());
}

int rows(const PGresult* result) { return PQntuples(result); }

std::string quote_ident(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace corralix::cloud::db
