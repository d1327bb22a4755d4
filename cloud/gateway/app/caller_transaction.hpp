#pragma once
// Requests of the page run as the caller, never as the connection's owner: one transaction with
// the caller's role and claims set locally, so row-level security decides.
#include <libpq-fe.h>

#include "app/caller.hpp"

namespace corralix::cloud {

// BEGIN; SET LOCAL ROLE <role>; request.jwt.claims = the verified claims. Throws db::DbError.
void begin_as(PGconn* conn, const Caller& caller);

// Whether the caller's session still exists (ended by sign-out or revocation otherwise).
// Tokens without a session (the API keys) are always current.
bool session_alive(PGconn* conn, const Caller& caller);

}  // namespace corralix::cloud
