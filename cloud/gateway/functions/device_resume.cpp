/*
 * Trades a stored device secret for a new session. The try is counted against the client address
 * before the body is read, the secret is looked up by its hash, and only an accepted answer leads
 * to a session.
 */
#include "functions/device_resume.hpp"

#include "auth/sessions.hpp"
#include "base/gateway.hpp"
#include "functions/device_pairing.hpp"
#include "functions/helpers.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

FunctionResponse device_resume(const FunctionRequest& req, Gateway& g) {
  if (!within_rate(g, "pairing-resume:" + req.remote_address, kResumesPerMinute,
                   std::chrono::seconds(60))) {
    return {429, {{"ok", false}, {"error", kRateLimitText}}};
  }
  const auto secret = body_text(req.body, "device_secret");
  const FunctionResponse gone{401, {{"ok", false}, {"error", "device_not_found_or_revoked"}}};
  // Missing, empty and oversized secrets get the same answer as unknown ones, without a database
  // call.
  if (!secret || secret->empty() || secret->size() > 256) return gone;
  json done;
  try {
    as_service(g, req.caller.share, [&](PGconn* conn) {
      auto r = db::exec(
          conn, "SELECT public.resume_paired_device($1, $2, $3)::text",
          {auth::hash_token(*secret), body_text(req.body, "fingerprint"), req.remote_address});
      done = json::parse(db::text(r.get(), 0, 0));
    });
  } catch (const db::DbError& e) {
    return refused_by_database(e);
  }
  if (!done.value("ok", false)) return gone;
  // as_service has already given its connection back, so start_session_for does not take a second
  // one while holding the first.
  return {200, device_session_reply(g, req.caller.share, done)};
}

}  // namespace corralix::cloud::functions
