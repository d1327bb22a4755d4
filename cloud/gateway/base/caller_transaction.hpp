#pragma once
// Requests of the page run as the caller: these turn a verified caller into the context of its
// transaction and run work inside one (see db/caller_session.hpp).
#include <libpq-fe.h>

#include <stdexcept>

#include "base/caller.hpp"
#include "db/caller_session.hpp"
#include "db/connection.hpp"
#include "settings/settings.hpp"

namespace corralix::cloud {

// The caller's session ended (signed out, revoked) while its token is still unexpired.
struct SessionEnded : std::runtime_error {
  SessionEnded() : std::runtime_error("the session has ended") {}
};

// Role, claims, the session to check (signed-in users only) and the role's statement time-out.
db::CallerContext context_of(const Caller& caller, const Settings& settings);

// Opens the caller's transaction on `conn`. Throws SessionEnded or db::DbError.
void begin_as_caller(PGconn* conn, const db::CallerContext& context);

// Runs `work` in one transaction as the caller: commits when it returns, rolls back when it
// throws.
template <typename Fn>
auto in_caller_transaction(PGconn* conn, const db::CallerContext& context, Fn&& work) {
  begin_as_caller(conn, context);
  try {
    auto result = work();
    db::commit(conn);
    return result;
  } catch (...) {
    if (PQstatus(conn) == CONNECTION_OK) PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

}  // namespace corralix::cloud
