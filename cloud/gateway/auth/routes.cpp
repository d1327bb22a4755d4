/*
 * Answers the account requests: sign-up, sign-in, token refresh, profile changes, sign-out, mailed
 * links and invitations. handle_auth picks a handler by path and method; a handler refuses by
 * throwing a Failure, which handle_auth turns into the error answer. Handlers that hash passwords
 * read the account first, give the connection back, hash, and only then lease one again to write.
 * Mailed links join two requests: send_link creates the token and verify_link later consumes it
 * and starts a session. The Gateway holds what the handlers share, such as the pool, the limiters,
 * the hashing queue and the mailer.
 */
#include "auth/routes.hpp"

#include <regex>

#include "auth/auth_error.hpp"
#include "auth/email_skeletons.hpp"
#include "auth/passwords.hpp"
#include "auth/sessions.hpp"
#include "base/caller_transaction.hpp"
#include "base/email_address.hpp"
#include "base/gateway.hpp"
#include "base/log.hpp"
#include "db/connection.hpp"
#include "http/client_address.hpp"
#include "http/url.hpp"

namespace corralix::cloud::auth {

using nlohmann::json;
namespace errs = auth_errors;

namespace {

// Both limits count bytes, as std::string::size does, and are repeated in the texts of
// auth_error.cpp.
constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMaxPassword = 72;
constexpr int kMailIntervalSeconds = 60;

// Carries a refusal up to handle_auth. It does not derive from std::exception, so a handler for
// json::exception or DbError lets it pass; code that must clean up first uses catch (...).
struct Failure {
  AuthError error;
};

http::Response ok_json(const json& body) {
  auto r = http::json_response(200, body.dump());
  r.headers["X-Supabase-Api-Version"] = "2024-01-01";
  return r;
}

// An empty body counts as {}, so the field checks of the handler decide what is missing. A body
// such as [1] is valid JSON but is refused, because the handlers look up fields by name.
json parse_body(const http::Request& request) {
  if (request.body.empty()) return json::object();
  try {
    json j = json::parse(request.body);
    if (!j.is_object()) throw Failure{errs::bad_json()};
    return j;
  } catch (const json::exception&) {
    throw Failure{errs::bad_json()};
  }
}

// A missing field and one of another type both come back as an empty string, so callers only have
// to test for empty.
std::string string_field(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::string();
  std::string value = it->get<std::string>();
  // A NUL would cut the text short on its way to the database or the mail.
  if (value.find('\0') != std::string::npos) throw Failure{errs::nul_in_text(key)};
  return value;
}

// A normalised address (see normalise_email) that a new account or an invitation may use: of
// the usual shape, and nothing in it that could make it pass for another address on screen.
void check_email(const std::string& email) {
  // Tested first so that a missing address gets its own message instead of "invalid format".
  if (email.empty()) throw Failure{errs::missing_email()};
  static const std::regex shape(
      R"(^[^@\s"<>,;:\\()\[\]]+@[^@\s"<>,;:\\()\[\]]+\.[^@\s"<>,;:\\()\[\]]+$)");
  // The length test comes first and short-circuits, so the regular expression never runs on more
  // than 255 bytes.
  if (email.size() > 255 || !std::regex_match(email, shape) ||
      email_problem(email) != EmailProblem::none) {
    throw Failure{errs::invalid_email()};
  }
}

// Lengths are bytes, not letters: in UTF-8 "ñandú" counts as 7. An empty password is reported as
// missing rather than weak.
void check_password(const std::string& password) {
  if (password.empty()) throw Failure{errs::missing_password()};
  if (password.size() < kMinPassword) throw Failure{errs::weak_password()};
  if (password.size() > kMaxPassword) throw Failure{errs::password_too_long()};
}

TokenSettings token_settings(const Gateway& g) {
  return {g.secret, g.public_url + "/auth/v1", g.settings.access_token_seconds};
}

// Mails a link of `type` to the user, at most once a minute per kind.
void send_link(Gateway& g, PGconn* conn, const std::string& user_id, const std::string& email,
               const std::string& type, const std::string& redirect_to,
               const std::string& password_hash = {}) {
  // One allowance per kind and user: a recovery mail does not use up the minute of a sign-up mail
  // to the same person.
  const std::string key = "mail:" + type + ":" + user_id;
  // The allowance is taken before the token is made, so a refused request leaves nothing in the
  // database. Nothing here gives it back if a later step fails.
  if (!g.limiter.allow(key, 1, std::chrono::seconds(kMailIntervalSeconds))) {
    throw Failure{errs::email_send_rate_limit(
        std::max(1, g.limiter.retry_after(key, 1, std::chrono::seconds(kMailIntervalSeconds))))};
  }
  // Made on the caller's connection, so the token belongs to the caller's transaction and
  // disappears if that is rolled back.
  const std::string token = make_link_token(conn, user_id, type, password_hash);
  // The type goes in unescaped, which works because callers pass only the plain words signup,
  // recovery and invite. verify_get reads both parameters back.
  std::string link =
      g.public_url + "/auth/v1/verify?token=" + http::percent_encode(token) + "&type=" + type;
  if (!redirect_to.empty()) link += "&redirect_to=" + http::percent_encode(redirect_to);
  mail::Mail m;
  m.to = email;
  if (type == "recovery") {
    m.subject = "Restablece tu contraseña de Corralix";
    m.text =
        "Hola:\n\nRecibimos una solicitud para restablecer la contraseña de tu cuenta.\n"
        "Abre este enlace para elegir una nueva (vale por una hora):\n\n" +
        link + "\n\nSi no la pediste, ignora este correo: tu contraseña no cambia.\n";
    db::exec(conn, "UPDATE auth.users SET recovery_sent_at = now() WHERE id = $1::uuid", {user_id});
  } else if (type == "invite") {
    m.subject = "Te invitaron a Corralix";
    m.text =
        "Hola:\n\nTe invitaron a trabajar en Corralix.\n"
        "Abre este enlace para aceptar la invitación (vale por 24 horas):\n\n" +
        link + "\n";
  } else {
    m.subject = "Confirma tu cuenta de Corralix";
    m.text =
        "Hola:\n\nPara confirmar tu cuenta de Corralix, abre este enlace "
        "(vale por 24 horas):\n\n" +
        link + "\n\nSi no creaste esta cuenta, ignora este correo.\n";
    db::exec(conn, "UPDATE auth.users SET confirmation_sent_at = now() WHERE id = $1::uuid",
             {user_id});
  }
  // Runs while the transaction is still open: in signup, recover and invite, an exception from
  // here rolls back the token and the sent time as well.
  g.mailer->send(m);
  log_event("info", "mail queued", {{"kind", type}});
}

// Counts one attempt of `kind` for `key` before any work is done for it (hashing above all), so
// that a burst of parallel attempts is limited as surely as a sequence of them.
void count_attempt(Gateway& g, const std::string& kind, const std::string& key, int limit,
                   std::chrono::seconds window) {
  // The kind is part of the key, so equal values counted for different purposes do not share an
  // allowance.
  const std::string k = kind + ":" + key;
  if (!g.limiter.allow(k, limit, window)) {
    throw Failure{errs::request_rate_limit(std::max(1, g.limiter.retry_after(k, limit, window)))};
  }
}

// Sign-ups, sign-ins and mails asked for by one client address.
void count_client(Gateway& g, const http::Request& req) {
  // Zero or a negative setting turns this limit off.
  if (g.settings.auth_requests_per_client <= 0) return;
  count_attempt(g, "auth-client", req.remote_address, g.settings.auth_requests_per_client,
                std::chrono::seconds(60));
}

// Sign-ups and sign-ins per client address and per address block, before anything is read or
// hashed for them.
void limit_sign_ins(Gateway& g, const http::Request& req) {
  const std::string& address = req.remote_address;
  // Both limits are handed over in one call, and a positive result is the wait in seconds that the
  // client is told. The block limit covers clients that spread their attempts over neighbouring
  // addresses.
  const int wait = g.sign_in_buckets.take(
      {{"address:" + address, g.settings.sign_in_sign_ups_per_address},
       {"block:" + http::address_block(address), g.settings.sign_in_sign_ups_per_block}},
      std::chrono::minutes(5));
  if (wait > 0) {
    log_event("info", "sign-ins refused", {{"reason", "rate limit"}});
    throw Failure{errs::request_rate_limit(wait)};
  }
}

HashingFor hashing_for(const http::Request& req) {
  // Filled by position: the block comes first, then the address, as HashingFor declares them.
  return {http::address_block(req.remote_address), req.remote_address};
}

struct UserRow {
  std::string id;
  // Empty when the account has no password, since the query turns NULL into ''; verify_password
  // then refuses whatever is tried.
  std::string password_hash;
  bool confirmed = false;
};

// The account of a normalised address; one stored with the domain's final dot, from before such
// dots were dropped, is still the same mailbox.
std::optional<UserRow> find_user_by_email(PGconn* conn, const std::string& email) {
  auto r = db::exec(conn,
                    "SELECT id::text, coalesce(encrypted_password, ''), email_confirmed_at IS NOT "
                    "NULL FROM auth.users WHERE lower(email) IN (lower($1), lower($1) || '.') "
                    "ORDER BY lower(email) = lower($1) DESC LIMIT 1",
                    {email});
  if (db::rows(r.get()) == 0) return std::nullopt;
  // PostgreSQL sends a boolean as the text "t" or "f".
  return UserRow{db::text(r.get(), 0, 0), db::text(r.get(), 0, 1), db::text(r.get(), 0, 2) == "t"};
}

// A new account that lost to another one written at the same moment, by the index it lost on.
AuthError refusal_of_duplicate(const db::DbError& e, AuthError same_address) {
  // Only the skeleton index means a look-alike. For other constraints the caller's own error is
  // used: signup passes user_already_exists, invite_user passes email_exists.
  if (e.constraint() == kEmailSkeletonKey) return errs::email_look_alike();
  return same_address;
}

// Anything but an object is dropped and stored as {}. update_user merges into this value later, so
// it has to stay an object.
json metadata_of(const json& body) {
  auto it = body.find("data");
  return it != body.end() && it->is_object() ? *it : json::object();
}

// Works in three stages: look the address up on a short lease, hash without one, then write on a
// second lease. The account may appear between the first and the last stage; the unique indexes
// catch that and the catch block below words the answer.
http::Response signup(Gateway& g, const http::Request& req, const std::string& share) {
  // Comes before the body is even parsed, so refused clients cost as little as possible.
  limit_sign_ins(g, req);
  const json body = parse_body(req);
  const std::string email = normalise_email(string_field(body, "email"));
  const std::string password = string_field(body, "password");
  check_email(email);
  check_password(password);
  count_client(g, req);
  // Ten sign-ups per address in ten minutes, whichever client asks, and counted before any
  // hashing.
  count_attempt(g, "signup", email, 10, std::chrono::minutes(10));
  const std::string redirect_to = http::query_params(req.query)["redirect_to"];
  const std::string skeleton = email_skeleton(email);
  std::optional<UserRow> existing;
  {
    auto lease = g.pool->acquire(share);
    existing = find_user_by_email(lease.get(), email);
    if (!existing && another_account_reads_alike(lease.get(), email, skeleton)) {
      throw Failure{errs::email_look_alike()};
    }
  }
  // Only an unconfirmed account with confirmation switched on goes further, to be mailed again.
  // With confirmation off the code below would start a session at once, so an existing account
  // must be stopped here whatever its state.
  if (existing && (existing->confirmed || !g.settings.email_confirmation)) {
    throw Failure{errs::user_already_exists()};
  }
  // Hashing waits for its slot without holding a database connection.
  const std::string hash =
      existing ? existing->password_hash : hash_password(*g.hashing, hashing_for(req), password);
  // A sign-up for an address that already has an account never changes its password. When it
  // brings another password, the address's owner gets a reset link instead of a confirmation.
  const bool same_sign_up =
      !existing || verify_password(*g.hashing, hashing_for(req), existing->password_hash, password);
  auto lease = g.pool->acquire(share);
  PGconn* conn = lease.get();
  db::exec(conn, "BEGIN");
  try {
    std::string user_id;
    if (existing) {
      // Nothing is written to the existing account's password or metadata; the values sent with
      // this request are dropped.
      user_id = existing->id;
    } else {
      // $4 says whether confirmation is on: "true" leaves email_confirmed_at NULL until a link is
      // followed, "false" confirms the account right away. An index conflict surfaces here as a
      // DbError.
      auto r = db::exec(conn,
                        "INSERT INTO auth.users (email, encrypted_password, raw_user_meta_data, "
                        "email_confirmed_at, email_skeleton) VALUES ($1, $2, $3::jsonb, "
                        "CASE WHEN $4 THEN NULL ELSE now() END, $5) RETURNING id::text",
                        {email, hash, metadata_of(body).dump(),
                         g.settings.email_confirmation ? "true" : "false", skeleton});
      user_id = db::text(r.get(), 0, 0);
    }
    json answer;
    // With confirmation on, the answer is the user without any tokens; the session comes from
    // verify_link once the link is opened. With it off, the answer is a session.
    if (g.settings.email_confirmation) {
      if (same_sign_up) {
        send_link(g, conn, user_id, email, "signup", redirect_to, hash);
      } else {
        // The password hash is left out here, because this request's password differs from the
        // stored one.
        send_link(g, conn, user_id, email, "recovery", redirect_to);
      }
      answer = load_user(conn, user_id);
    } else {
      answer = start_session(conn, user_id, token_settings(g));
    }
    db::commit(conn);
    log_event("info", "user signed up", {{"user_id", user_id}});
    return ok_json(answer);
  } catch (const db::DbError& e) {
    // Plain PQexec reports failure through its result instead of throwing, so a failed ROLLBACK
    // cannot replace the exception being handled. PQclear frees that result.
    PQclear(PQexec(conn, "ROLLBACK"));
    // Two sign-ups for one address, or for two that read alike, at the same moment: the second
    // one loses.
    if (e.sqlstate() == "23505")
      throw Failure{refusal_of_duplicate(e, errs::user_already_exists())};
    throw;
  } catch (...) {
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

// Unknown addresses and wrong passwords get the same answer after about the same hashing work.
// Limits come first, then the look-up, the hashing without a connection, and last the session on a
// new lease.
http::Response password_grant(Gateway& g, const http::Request& req, const std::string& share) {
  limit_sign_ins(g, req);
  const json body = parse_body(req);
  const std::string email = normalise_email(string_field(body, "email"));
  const std::string password = string_field(body, "password");
  // Answers like a wrong password, and before the counters below, since an empty field cannot be a
  // guess.
  if (email.empty() || password.empty()) throw Failure{errs::invalid_credentials()};
  count_client(g, req);
  // Counted before the password is checked: parallel guesses cannot all slip through.
  const std::string key = "signin:" + email;
  const auto window = std::chrono::minutes(5);
  // Ten tries in five minutes for each normalised address, counted across all clients. Correct
  // passwords count too until the reset further down.
  if (!g.limiter.allow(key, 10, window)) {
    throw Failure{errs::request_rate_limit(std::max(1, g.limiter.retry_after(key, 10, window)))};
  }
  std::optional<UserRow> user;
  {
    auto lease = g.pool->acquire(share);
    user = find_user_by_email(lease.get(), email);
  }
  // Hashing waits for its slot without holding a database connection.
  if (!user) verify_nothing(*g.hashing, hashing_for(req), password);
  // For an unknown account the first test already decides, so verify_password is not run on top of
  // verify_nothing and just one verification is paid for.
  if (!user || !verify_password(*g.hashing, hashing_for(req), user->password_hash, password)) {
    log_event("info", "sign-in refused", {{"reason", "invalid_credentials"}});
    throw Failure{errs::invalid_credentials()};
  }
  // Said only after the password proved right, so others do not learn that an unconfirmed account
  // exists.
  if (!user->confirmed) throw Failure{errs::email_not_confirmed()};
  // A successful sign-in clears the count, so earlier typing mistakes or frequent sign-ins do not
  // lock the owner out.
  g.limiter.reset(key);
  auto lease = g.pool->acquire(share);
  db::exec(lease.get(), "BEGIN");
  json answer = start_session(lease.get(), user->id, token_settings(g));
  db::commit(lease.get());
  log_event("info", "signed in", {{"user_id", user->id}});
  return ok_json(answer);
}

// Two outcomes are refused by name and whatever remains is answered as a session. A new
// RefreshOutcome that is not a success therefore needs its own test here.
http::Response refresh_grant(Gateway& g, const http::Request& req, const std::string& share) {
  const json body = parse_body(req);
  const std::string token = string_field(body, "refresh_token");
  if (token.empty()) throw Failure{errs::refresh_token_not_found()};
  auto lease = g.pool->acquire(share);
  Refreshed r = refresh_session(lease.get(), token, token_settings(g));
  if (r.outcome == RefreshOutcome::not_found) throw Failure{errs::refresh_token_not_found()};
  if (r.outcome == RefreshOutcome::already_used) {
    log_event("warn", "refresh token reused after rotation; session ended");
    throw Failure{errs::refresh_token_already_used()};
  }
  return ok_json(r.session);
}

// The signed-in user of the request, or a failure as the accounts service words it.
Caller require_user(const Gateway& g, PGconn* conn, const Identity& id) {
  // A damaged or expired token is reported before a missing one, so the client gets the precise
  // reason.
  if (id.problem == IdentityProblem::bad_token || id.problem == IdentityProblem::expired_token) {
    throw Failure{errs::bad_jwt(id.message)};
  }
  // The anon and service_role keys are properly signed too, but they belong to no user, so a role
  // other than "authenticated" stops here.
  if (!id.caller.from_bearer || id.caller.role != "authenticated") {
    throw Failure{errs::no_authorization()};
  }
  // The signature alone does not settle it: the database is asked as well, because logout deletes
  // session rows while the access tokens issued for them have not yet expired.
  if (!db::session_alive(conn, context_of(id.caller, g.settings))) {
    throw Failure{errs::session_not_found()};
  }
  return id.caller;
}

http::Response get_user(Gateway& g, const Identity& id) {
  auto lease = g.pool->acquire(id.caller.share);
  const Caller caller = require_user(g, lease.get(), id);
  json user = load_user(lease.get(), caller.user_id);
  // The token can outlive its account; the user then loads as null.
  if (user.is_null()) throw Failure{errs::user_not_found()};
  return ok_json(user);
}

// Checks the caller and reads the stored hash on one lease, hashes without a connection, then
// applies the changes in a transaction on another. Password and metadata change together or not at
// all.
http::Response update_user(Gateway& g, const http::Request& req, const Identity& id) {
  const json body = parse_body(req);
  Caller caller;
  std::string stored_hash;
  {
    auto lease = g.pool->acquire(id.caller.share);
    PGconn* conn = lease.get();
    caller = require_user(g, conn, id);
    // A paired device holds a session of the owner, so it is turned away here before anything is
    // hashed or changed.
    if (caller.claims.contains("device_id")) throw Failure{errs::device_session()};
    auto current = load_user(conn, caller.user_id);
    if (current.is_null()) throw Failure{errs::user_not_found()};
    // Clients may send the current address along with other changes: if it normalises to the
    // stored one it is accepted and ignored, as is an empty or non-text value.
    if (body.contains("email") && !string_field(body, "email").empty() &&
        normalise_email(string_field(body, "email")) != current.value("email", "")) {
      throw Failure{errs::email_change_unsupported()};
    }
    auto r = db::exec(conn,
                      "SELECT coalesce(encrypted_password, '') FROM auth.users WHERE id = $1::uuid",
                      {caller.user_id});
    stored_hash = db::text(r.get(), 0, 0);
  }
  // Hashing waits for its slot without holding a database connection.
  std::string new_hash;
  if (body.contains("password")) {
    const std::string password = string_field(body, "password");
    // A password sent as null or a number reads as empty and is refused as missing, instead of
    // being skipped silently.
    check_password(password);
    // An invited account has no hash yet, so this is false for it and its first password can be
    // set.
    if (verify_password(*g.hashing, hashing_for(req), stored_hash, password)) {
      throw Failure{errs::same_password()};
    }
    new_hash = hash_password(*g.hashing, hashing_for(req), password);
  }
  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  db::exec(conn, "BEGIN");
  try {
    // The account may have been deleted while the password was hashed, so it is looked up again.
    // FOR UPDATE holds the row until the commit, which makes parallel updates of one account wait
    // for each other.
    auto r =
        db::exec(conn, "SELECT 1 FROM auth.users WHERE id = $1::uuid FOR UPDATE", {caller.user_id});
    if (db::rows(r.get()) == 0) throw Failure{errs::user_not_found()};
    // Empty means the request brought no password, so the stored one stays.
    if (!new_hash.empty()) {
      db::exec(conn,
               "UPDATE auth.users SET encrypted_password = $2, updated_at = now() "
               "WHERE id = $1::uuid",
               {caller.user_id, new_hash});
      log_event("info", "password changed", {{"user_id", caller.user_id}});
    }
    if (body.contains("data") && body["data"].is_object()) {
      // Top-level keys replace the stored ones; the others stay.
      db::exec(conn,
               "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, "
               "updated_at = now() WHERE id = $1::uuid",
               {caller.user_id, body["data"].dump()});
    }
    // Read before the commit on the same connection, so the answer already shows the changes made
    // above.
    json user = load_user(conn, caller.user_id);
    db::commit(conn);
    return ok_json(user);
  } catch (...) {
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

// Ends sessions by deleting their rows. The scope picks which: "others" spares the current one,
// "local" removes just that one, and any other value, also none, removes them all.
http::Response logout(Gateway& g, const http::Request& req, const Identity& id) {
  auto lease = g.pool->acquire(id.caller.share);
  const Caller caller = require_user(g, lease.get(), id);
  const std::string scope = http::query_params(req.query)["scope"];
  // Dumping a device id that is not a string matches what ->> yields for it: the number 7 becomes
  // "7" on both sides. With "others" the current session survives; any other scope also ends it.
  if (caller.claims.contains("device_id")) {
    // A paired device signs in as the owner: its sign-out, whatever the scope, ends its own
    // device's sessions, never the owner's or another device's.
    db::exec(lease.get(),
             "DELETE FROM auth.sessions WHERE user_id = $1::uuid AND claims ->> 'device_id' = $2 "
             "AND ($3 <> 'others' OR id <> $4::uuid)",
             {caller.user_id,
              caller.claims["device_id"].is_string() ? caller.claims["device_id"].get<std::string>()
                                                     : caller.claims["device_id"].dump(),
              scope, caller.session_id});
  } else if (scope == "others") {
    db::exec(lease.get(), "DELETE FROM auth.sessions WHERE user_id = $1::uuid AND id <> $2::uuid",
             {caller.user_id, caller.session_id});
  } else if (scope == "local") {
    db::exec(lease.get(), "DELETE FROM auth.sessions WHERE id = $1::uuid", {caller.session_id});
  } else {
    db::exec(lease.get(), "DELETE FROM auth.sessions WHERE user_id = $1::uuid", {caller.user_id});
  }
  http::Response r;
  r.status = 204;
  return r;
}

// The account is looked up only after the address passed its shape check and the client was
// counted, so both refusals come out the same whether or not an account exists.
http::Response recover(Gateway& g, const http::Request& req, const std::string& share) {
  const json body = parse_body(req);
  const std::string email = normalise_email(string_field(body, "email"));
  check_email(email);
  const std::string redirect_to = http::query_params(req.query)["redirect_to"];
  count_client(g, req);
  auto lease = g.pool->acquire(share);
  // Unknown addresses get the same answer, so the endpoint does not tell who has an account.
  if (auto user = find_user_by_email(lease.get(), email)) {
    // Groups the token and recovery_sent_at, so neither stays behind if the mail cannot be handed
    // over.
    db::exec(lease.get(), "BEGIN");
    try {
      send_link(g, lease.get(), user->id, email, "recovery", redirect_to);
      db::commit(lease.get());
    } catch (...) {
      PQclear(PQexec(lease.get(), "ROLLBACK"));
      throw;
    }
  }
  return ok_json(json::object());
}

// These are the types that send_link is called with. A new kind of link must be added here too, or
// it can be mailed but not used.
bool known_link_type(const std::string& type) {
  return type == "signup" || type == "recovery" || type == "invite";
}

// Consumes a link token and starts a session for its user; nullopt when the link is not valid.
std::optional<json> verify_link(Gateway& g, PGconn* conn, const std::string& token,
                                const std::string& type) {
  if (token.empty() || !known_link_type(type)) return std::nullopt;
  // Consuming the token, confirming the address and starting the session form one transaction: if
  // the session fails, the rollback brings the token back and the link still works.
  db::exec(conn, "BEGIN");
  try {
    auto user_id = consume_link_token(conn, token, type);
    if (!user_id) {
      db::commit(conn);  // an expired link is used up as well
      return std::nullopt;
    }
    // Following any of these links proves the address.
    db::exec(conn,
             "UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()), "
             "email_proven_at = coalesce(email_proven_at, now()), updated_at = now() "
             "WHERE id = $1::uuid",
             {*user_id});
    json session = start_session(conn, *user_id, token_settings(g));
    db::commit(conn);
    log_event("info", "mail link used", {{"kind", type}, {"user_id", *user_id}});
    return session;
  } catch (...) {
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

// Opened by a browser from the mail, so both success and failure are answered with a redirect that
// carries the result in the fragment, for the page to read.
http::Response verify_get(Gateway& g, const http::Request& req, const std::string& share) {
  auto params = http::query_params(req.query);
  // The requested target is checked by link_target before the token is used, and replaced by the
  // default when it is not allowed.
  const std::string target = link_target(g, params["redirect_to"]);
  auto lease = g.pool->acquire(share);
  auto session = verify_link(g, lease.get(), params["token"], params["type"]);
  std::string fragment;
  if (session) {
    // Values that may hold reserved characters are percent-encoded, so an & or = inside one cannot
    // split the fragment.
    fragment =
        "access_token=" + http::percent_encode((*session)["access_token"].get<std::string>()) +
        "&expires_at=" + std::to_string((*session)["expires_at"].get<long long>()) +
        "&expires_in=" + std::to_string((*session)["expires_in"].get<int>()) +
        "&refresh_token=" + http::percent_encode((*session)["refresh_token"].get<std::string>()) +
        "&token_type=bearer&type=" + http::percent_encode(params["type"]);
  } else {
    // The same code and text as otp_expired, which verify_post sends as JSON.
    fragment = "error=access_denied&error_code=otp_expired&error_description=" +
               http::percent_encode("Email link is invalid or has expired");
  }
  http::Response r;
  r.status = 303;
  const std::size_t hash = target.find('#');
  // An address has room for one fragment, so an existing one is replaced: "page#old" becomes
  // "page#access_token=...". Without a # the position is npos and substr keeps the whole target.
  r.headers["Location"] = target.substr(0, hash) + "#" + fragment;
  // The Location header holds live tokens, so the answer must not be kept in a cache.
  r.headers["Cache-Control"] = "no-store";
  r.headers["Referrer-Policy"] = "no-referrer";
  return r;
}

http::Response verify_post(Gateway& g, const http::Request& req, const std::string& share) {
  const json body = parse_body(req);
  // Accepts the token under two names; token_hash wins when both are sent.
  std::string token = string_field(body, "token_hash");
  if (token.empty()) token = string_field(body, "token");
  auto lease = g.pool->acquire(share);
  auto session = verify_link(g, lease.get(), token, string_field(body, "type"));
  if (!session) throw Failure{errs::otp_expired()};
  return ok_json(*session);
}

http::Response invite(Gateway& g, const http::Request& req, const Identity& id) {
  // Needs the service key: a signed-in user, an anonymous caller and a token with any problem are
  // all refused alike.
  if (id.problem != IdentityProblem::none || id.caller.role != "service_role") {
    throw Failure{errs::not_admin()};
  }
  const json body = parse_body(req);
  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  db::exec(conn, "BEGIN");
  InviteResult r;
  try {
    // Refusals of the invitation itself come back in the result, while a bad field or a database
    // error throws; both ways end in a rollback.
    r = invite_user(g, conn, string_field(body, "email"), metadata_of(body),
                    http::query_params(req.query)["redirect_to"]);
    if (r.ok) {
      db::commit(conn);
    } else {
      // Needed even though nothing threw: when the mail is refused, invite_user has already
      // inserted the account in this transaction, and the rollback removes it.
      PQclear(PQexec(conn, "ROLLBACK"));
    }
  } catch (...) {
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
  if (!r.ok) throw Failure{AuthError{r.status, r.code, r.message}};
  return ok_json(r.user);
}

// Tells clients how sign-up behaves. mailer_autoconfirm is the inverse of the setting: with email
// confirmation on, it is false.
http::Response settings_answer(const Gateway& g) {
  return ok_json({{"external", {{"email", true}, {"phone", false}}},
                  {"disable_signup", false},
                  {"mailer_autoconfirm", !g.settings.email_confirmation},
                  {"phone_autoconfirm", false},
                  {"sms_provider", ""},
                  {"saml_enabled", false}});
}

bool origin_matches_prefix(const std::string& url, const std::string& prefix) {
  // An empty prefix would match every address, so a site_url that is not set must allow nothing.
  if (prefix.empty() || url.rfind(prefix, 0) != 0) return false;
  if (url.size() == prefix.size() || prefix.back() == '/') return true;
  // The match has to end at a boundary. With the prefix "example.com", "example.com/app" and
  // "example.com?x=1" pass, but "example.com.other" does not, as its next character is a dot.
  const char next = url[prefix.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace

// Returns the requested address unchanged if it is allowed, else silently the configured site or,
// without one, the gateway's own address. A caller therefore gets a usable target, not an error.
std::string link_target(const Gateway& g, const std::string& requested) {
  if (!requested.empty()) {
    // Tokens travel in the fragment of this address: only our own pages may receive them.
    const std::size_t scheme = requested.find("://");
    // Only absolute addresses are considered. The result ends up in a Location header, where a
    // line break would start a new header.
    if (scheme != std::string::npos && requested.find_first_of("\r\n\t ") == std::string::npos) {
      // The search starts after "://", whose slashes would otherwise end the origin too early.
      // With no path the result is npos and substr takes the whole text.
      const std::size_t end = requested.find_first_of("/?#", scheme + 3);
      const std::string origin = requested.substr(0, end);
      // Text before an @ is user information, not the host: in "good@other" the host is "other".
      // Such an origin is not put to origin_allowed.
      bool allowed = origin.find('@') == std::string::npos && origin_allowed(g.settings, origin);
      allowed = allowed || origin_matches_prefix(requested, g.settings.site_url);
      for (const auto& prefix : g.settings.redirect_urls) {
        allowed = allowed || origin_matches_prefix(requested, prefix);
      }
      if (allowed) return requested;
    }
  }
  return g.settings.site_url.empty() ? g.public_url : g.settings.site_url;
}

// An invitation refused with `e`'s answer.
static InviteResult refused_invite(const AuthError& e) {
  // Filled by position: ok, status, code, message, and a null user.
  return {false, e.status, e.code, e.message, nullptr};
}

// Runs inside a transaction the caller has opened and must end; SET LOCAL and the savepoint depend
// on one. Refusals are returned rather than thrown, while database errors other than a duplicate
// are passed on. After a refused result the caller has to roll back if it wants no trace, because
// the new account may already be inserted.
InviteResult invite_user(Gateway& g, PGconn* conn, const std::string& raw_email, const json& data,
                         const std::string& redirect_to) {
  InviteResult result;
  const std::string email = normalise_email(raw_email);
  try {
    check_email(email);
  } catch (const Failure& f) {
    return refused_invite(f.error);
  }
  // The accounts tables are the gateway's own, whatever role the transaction ran as so far.
  db::exec(conn, "SET LOCAL ROLE NONE");
  // Unlike signup, this refuses any existing account, confirmed or not.
  if (find_user_by_email(conn, email)) {
    return refused_invite(errs::email_exists());
  }
  const std::string skeleton = email_skeleton(email);
  if (another_account_reads_alike(conn, email, skeleton)) {
    return refused_invite(errs::email_look_alike());
  }
  // An account written meanwhile for the address, or for one that reads alike, wins; the
  // savepoint keeps the caller's transaction usable for its own answer to that.
  std::string user_id;
  db::exec(conn, "SAVEPOINT new_invited_user");
  try {
    // No password is stored, so password sign-in fails until the invited person opens the link and
    // sets one through update_user.
    auto r = db::exec(conn,
                      "INSERT INTO auth.users (email, raw_user_meta_data, invited_at, "
                      "email_skeleton) VALUES ($1, $2::jsonb, now(), $3) RETURNING id::text",
                      {email, data.is_object() ? data.dump() : "{}", skeleton});
    user_id = db::text(r.get(), 0, 0);
    db::exec(conn, "RELEASE SAVEPOINT new_invited_user");
  } catch (const db::DbError& e) {
    if (e.sqlstate() != "23505") throw;
    // After an error PostgreSQL rejects further statements in a transaction until it is rolled
    // back; going back to the savepoint undoes the insert alone.
    db::exec(conn, "ROLLBACK TO SAVEPOINT new_invited_user");
    return refused_invite(refusal_of_duplicate(e, errs::email_exists()));
  }
  try {
    send_link(g, conn, user_id, email, "invite", redirect_to);
  } catch (const Failure& f) {
    return refused_invite(f.error);
  }
  // Loaded on the same connection, because the new account is not visible to others before the
  // caller commits.
  result.user = load_user(conn, user_id);
  result.ok = true;
  log_event("info", "user invited", {{"user_id", user_id}});
  return result;
}

// Sends a request to its handler and turns the two expected exceptions, Failure and HashingBusy,
// into answers. Others, database errors among them, go on to the caller.
http::Response handle_auth(Gateway& g, const http::Request& req, const std::string& path,
                           const Identity& id) {
  try {
    const std::string& m = req.method;
    // The share comes from the resolved identity, also for requests without a signed-in user, and
    // decides which database lease a handler gets.
    const std::string& share = id.caller.share;
    if (path == "/signup" && m == "POST") return signup(g, req, share);
    if (path == "/token" && m == "POST") {
      const std::string grant = http::query_params(req.query)["grant_type"];
      if (grant == "password") return password_grant(g, req, share);
      if (grant == "refresh_token") return refresh_grant(g, req, share);
      throw Failure{errs::unsupported_grant()};
    }
    if (path == "/user" && m == "GET") return get_user(g, id);
    if (path == "/user" && m == "PUT") return update_user(g, req, id);
    if (path == "/logout" && m == "POST") return logout(g, req, id);
    if (path == "/recover" && m == "POST") return recover(g, req, share);
    if (path == "/verify" && m == "GET") return verify_get(g, req, share);
    if (path == "/verify" && m == "POST") return verify_post(g, req, share);
    if (path == "/invite" && m == "POST") return invite(g, req, id);
    if (path == "/settings" && m == "GET") return settings_answer(g);
    // A known path with another method ends here as well and gets 404.
    throw Failure{errs::not_found()};
  } catch (const Failure& f) {
    return to_response(f.error);
  } catch (const HashingBusy&) {
    // More passwords wait to be checked than the queue holds: try again in a moment.
    log_event("warn", "password hashing queue full");
    // Sent as a 429 with a wait of one second, so to_response also adds Retry-After and the hold.
    return to_response(errs::request_rate_limit(1));
  }
}

}  // namespace corralix::cloud::auth
