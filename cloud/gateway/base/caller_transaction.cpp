#include "base/caller_transaction.hpp"

namespace corralix::cloud {

db::CallerContext context_of(const Caller& caller, const Settings& settings) {
  db::CallerContext context;
  context.role = caller.role;
  context.claims_json = caller.claims.dump();
  context.user_id = caller.user_id;
  // Only a user's token belongs to a session that can end; the API keys have none.
  if (caller.role == "authenticated") context.session_id = caller.session_id;
  context.statement_timeout_ms = statement_timeout_ms(settings, caller.role);
  return context;
}

void begin_as_caller(PGconn* conn, const db::CallerContext& context) {
  if (db::begin_as(conn, context) == db::Begun::session_ended) throw SessionEnded();
}

}  // namespace corralix::cloud
