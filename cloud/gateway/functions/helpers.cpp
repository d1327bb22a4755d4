/*
 * Gives handlers their rate limits, their transactions and new sessions. The three as_ functions
 * differ only in the Caller they build; in_transaction then takes a connection from the share's
 * pool and runs the work under that context. start_session_for manages its own transaction
 * instead, without a caller context.
 */
#include "functions/helpers.hpp"

#include <algorithm>

#include "auth/sessions.hpp"
#include "base/caller_transaction.hpp"
#include "db/connection.hpp"

namespace corralix::cloud::functions {

FunctionResponse error(int status, const std::string& message) {
  return {status, {{"error", message}}};
}

bool within_rate(Gateway& gateway, const std::string& key, int limit, std::chrono::seconds window) {
  return gateway.limiter.allow("fn:" + key, limit, window);
}

std::optional<FunctionResponse> rate_limited(
    Gateway& gateway, const std::string& key, int limit, std::chrono::seconds window,
    const std::function<std::string(int seconds)>& message) {
  const std::string k = "fn:" + key;
  if (gateway.limiter.allow(k, limit, window)) return std::nullopt;
  // At least 1, so the text and the header never tell the client to wait 0 seconds.
  const int wait = std::max(1, gateway.limiter.retry_after(k, limit, window));
  const std::string text = message ? message(wait)
                                   : "Demasiadas solicitudes. Espera " + std::to_string(wait) +
                                         " s e inténtalo de nuevo.";
  FunctionResponse out{429, {{"error", text}, {"retry_after_seconds", wait}}};
  out.headers["Retry-After"] = std::to_string(wait);
  return out;
}

namespace {

// The lease lives until the transaction has ended, so the connection is not returned to the pool
// halfway through.
void in_transaction(Gateway& gateway, const Caller& caller, const std::string& share,
                    const std::function<void(PGconn*)>& work) {
  auto lease = gateway.pool->acquire(share);
  PGconn* conn = lease.get();
  in_caller_transaction(conn, context_of(caller, gateway.settings), [&] {
    work(conn);
    return 0;
  });
}

}  // namespace

void as_caller(Gateway& gateway, const Caller& caller, const std::function<void(PGconn*)>& work) {
  in_transaction(gateway, caller, caller.share, work);
}

void as_service(Gateway& gateway, const std::string& share,
                const std::function<void(PGconn*)>& work) {
  // Built from nothing, so the claims name no user; as_service_for is the one that keeps them.
  Caller service;
  service.role = "service_role";
  service.claims = {{"role", "service_role"}};
  in_transaction(gateway, service, share, work);
}

void as_service_for(Gateway& gateway, const Caller& caller,
                    const std::function<void(PGconn*)>& work) {
  // Only the role changes in this copy; the user's claims stay as they were.
  Caller service = caller;
  service.role = "service_role";
  in_transaction(gateway, service, caller.share, work);
}

nlohmann::json start_session_for(Gateway& gateway, const std::string& share,
                                 const std::string& user_id, const nlohmann::json& extra_claims) {
  auto lease = gateway.pool->acquire(share);
  db::exec(lease.get(), "BEGIN");
  try {
    auto session = auth::start_session(
        lease.get(), user_id,
        {gateway.secret, gateway.public_url + "/auth/v1", gateway.settings.access_token_seconds},
        extra_claims);
    // Committed before the return, so the tokens are not handed out for a session that was not
    // stored.
    db::commit(lease.get());
    return session;
  } catch (...) {
    // Plain PQexec, so a failing ROLLBACK does not throw and replace the first error; PQclear
    // accepts a null result.
    PQclear(PQexec(lease.get(), "ROLLBACK"));
    throw;
  }
}

}  // namespace corralix::cloud::functions
