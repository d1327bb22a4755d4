/*
 * Opens a transaction under the caller's database role and claims, which lapse at the COMMIT or
 * ROLLBACK left to the calling code, and checks that a login session still exists.
 */
#include "app/caller_transaction.hpp"

#include "db/connection.hpp"

namespace corralix::cloud {

void begin_as(PGconn* conn, const Caller& caller) {
  db::exec(conn, "BEGIN");
  // The role comes from a fixed list (identify() refuses others); quoting keeps it that way.
  db::exec(conn, "SET LOCAL ROLE " + db::quote_ident(caller.role));
  db::exec(conn,
           "SELECT set_config('request.jwt.claims', $1, true), "
           "set_config('request.jwt.claim.sub', $2, true), "
           "set_config('request.jwt.claim.role', $3, true)",
           {caller.claims.dump(), caller.user_id, caller.role});
}

bool session_alive(PGconn* conn, const Caller& caller) {
  // Without a session id there is no row to look up: authenticated fails, other roles pass.
  if (caller.session_id.empty()) return caller.role != "authenticated";
  auto r = db::exec(conn,
                    "SELECT 1 FROM auth.sessions WHERE id = $1::text::uuid AND user_id = "
                    "$2::text::uuid",
                    {caller.session_id, caller.user_id});
  return db::rows(r.get()) == 1;
}

}  // namespace corralix::cloud
