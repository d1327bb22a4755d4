/*
 * Turns a pairing code into a device with its own secret and session. The secret is made before
 * the SQL runs, so that its hash is stored in the same call that redeems the code; the session
 * follows once that transaction has ended.
 */
#include "functions/redeem_pairing.hpp"

#include "auth/sessions.hpp"
#include "base/gateway.hpp"
#include "functions/device_pairing.hpp"
#include "functions/helpers.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

FunctionResponse redeem_pairing(const FunctionRequest& req, Gateway& g) {
  if (!within_rate(g, "pairing-redeem:" + req.remote_address, kRedeemsPerMinute,
                   std::chrono::seconds(60))) {
    // Status 200 here, whereas device_resume answers 429 for the same limit.
    return {200, {{"ok", false}, {"error", kRateLimitText}}};
  }
  // 256 random bits; the database keeps only their hash.
  const std::string secret = auth::random_token(32);
  json done;
  try {
    as_service(g, req.caller.share, [&](PGconn* conn) {
      auto r = db::exec(conn, "SELECT public.redeem_pairing_invitation($1, $2, $3, $4, $5)::text",
                        {body_text(req.body, "pairing_code"), body_text(req.body, "device_label"),
                         body_text(req.body, "device_fingerprint"), auth::hash_token(secret),
                         req.remote_address});
      done = json::parse(db::text(r.get(), 0, 0));
    });
  } catch (const db::DbError& e) {
    return refused_by_database(e);
  }
  // The database's own refusal goes to the device unchanged, with no session and no secret.
  if (!done.value("ok", false)) return {200, done};
  json reply = device_session_reply(g, req.caller.share, done);
  // The reply carries the plain secret, which cannot be recovered from the stored hash later.
  reply["device_secret"] = secret;
  return {200, reply};
}

}  // namespace corralix::cloud::functions
