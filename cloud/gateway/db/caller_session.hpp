#pragma once
// Page requests run as the caller, never as the connection's owner: one transaction with the
// caller's role and verified claims set locally, so that row-level security decides. This is
// the only place that opens such a transaction; /rest/v1, /storage/v1 and /functions/v1 all
// come through it.
#include <optional>
#include <string>

// libpq's connection handle, declared as libpq-fe.h declares it so this header needs no libpq.
typedef struct pg_conn PGconn;

namespace corralix::cloud::db {

struct CallerContext {
  std::string role = "anon";  // "anon" | "authenticated" | "service_role"
  std::string claims_json = "{}";
  std::string user_id;  // `sub`; empty for the API keys
  // The session the token belongs to, checked in the same round trip as the transaction's
  // start. nullopt: nothing to check (the API keys, callers inside the process). An empty or
  // malformed id counts as an ended session.
  std::optional<std::string> session_id;
  int statement_timeout_ms = 0;  // 0: the server's own setting
};

enum class Begun { ok, session_ended };

// BEGIN [READ ONLY], the session check, the statement time-out, SET LOCAL ROLE and the claims,
// sent as one batch. On session_ended nothing is left open. Throws DbError (with the
// transaction rolled back) when the database refuses.
Begun begin_as(PGconn* conn, const CallerContext& caller, bool read_only = false);

// Whether the caller's session still exists, outside any transaction (see session_id above).
bool session_alive(PGconn* conn, const CallerContext& caller);

}  // namespace corralix::cloud::db
