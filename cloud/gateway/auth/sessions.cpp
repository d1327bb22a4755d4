/*
 * Issues and exchanges an account's credentials: signed access tokens, refresh tokens that rotate,
 * and single-use mail links. start_session and refresh_session each store a new refresh token and
 * then let session_answer build the reply, so a sign-in and a refresh answer in the same shape.
 * State lives in the auth tables behind the connection passed in. The caller gets the raw token
 * while the tables hold its hash_token digest, so a lookup hashes what the client presents and
 * matches on equality.
 */
#include "auth/sessions.hpp"

#include <sodium.h>

#include <ctime>

#include "base/jwt.hpp"
#include "db/connection.hpp"

namespace corralix::cloud::auth {

using nlohmann::json;

namespace {

// The client's view is built inside the database, as one text column that load_user parses. The
// password column is left out, confirmed_at repeats email_confirmed_at, and phone, identities and
// is_anonymous are constants.
constexpr const char* kUserJson =
    "SELECT jsonb_build_object('id', id, 'aud', aud, 'role', role, 'email', email,"
    " 'email_confirmed_at', email_confirmed_at, 'phone', '', 'confirmed_at', email_confirmed_at,"
    " 'confirmation_sent_at', confirmation_sent_at, 'recovery_sent_at', recovery_sent_at,"
    " 'invited_at', invited_at, 'last_sign_in_at', last_sign_in_at,"
    " 'app_metadata', raw_app_meta_data, 'user_metadata', raw_user_meta_data,"
    " 'identities', '[]'::jsonb, 'created_at', created_at, 'updated_at', updated_at,"
    " 'is_anonymous', false)::text FROM auth.users WHERE id = $1::uuid";

// How long a rotated refresh token may still be presented (two tabs refreshing at once).
constexpr int kReuseGraceSeconds = 10;

// Lifetimes of mail links.
int link_lifetime_seconds(const std::string& type) { return type == "recovery" ? 3600 : 24 * 3600; }

}  // namespace

std::string random_token(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // The length counts raw bytes: 24 of them become 32 characters of base64url.
  return base64url_encode(raw);
}

std::string hash_token(const std::string& token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  // Two hex digits for each of the 32 digest bytes and a terminating NUL make 65. No salt is mixed
  // in, since rows are looked up by this value.
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

json load_user(PGconn* conn, const std::string& user_id) {
  auto r = db::exec(conn, kUserJson, {user_id});
  if (db::rows(r.get()) == 0) return nullptr;
  return json::parse(db::text(r.get(), 0, 0));
}

json session_answer(PGconn* conn, const std::string& user_id, const std::string& session_id,
                    const std::string& refresh_token, const TokenSettings& ts) {
  json user = load_user(conn, user_id);
  auto extra =
      db::exec(conn, "SELECT claims::text FROM auth.sessions WHERE id = $1::uuid", {session_id});
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // One clock reading serves iat, exp and expires_at: at 1000 with 3600 seconds of life, both the
  // claim and the answer say 4600.
  const std::int64_t exp = now + ts.access_seconds;
  json claims = {{"aud", "authenticated"},
                 {"exp", exp},
                 {"iat", now},
                 {"iss", ts.issuer},
                 {"sub", user_id},
                 {"email", user["email"]},
                 {"phone", ""},
                 {"app_metadata", user["app_metadata"]},
                 {"user_metadata", user["user_metadata"]},
                 {"role", "authenticated"},
                 {"aal", "aal1"},
                 {"amr", json::array({{{"method", "password"}, {"timestamp", now}}})},
                 {"session_id", session_id},
                 {"is_anonymous", false}};
  // Claims stored when the session began are merged last, so they replace built-in ones of the
  // same name. JSON that is not an object is ignored.
  if (db::rows(extra.get()) == 1) {
    const json more = json::parse(db::text(extra.get(), 0, 0));
    if (more.is_object()) {
      for (auto& [k, v] : more.items()) claims[k] = v;
    }
  }
  return {{"access_token", sign_jwt(claims, ts.secret)},
          {"token_type", "bearer"},
          {"expires_in", ts.access_seconds},
          {"expires_at", exp},
          {"refresh_token", refresh_token},
          {"user", user}};
}

json start_session(PGconn* conn, const std::string& user_id, const TokenSettings& ts,
                   const json& extra_claims) {
  auto s = db::exec(conn,
                    "INSERT INTO auth.sessions (user_id, claims) VALUES ($1::uuid, $2::jsonb) "
                    "RETURNING id::text",
                    {user_id, extra_claims.dump()});
  // The session row comes first because the refresh token's row needs its id.
  const std::string session_id = db::text(s.get(), 0, 0);
  const std::string refresh = random_token(24);
  db::exec(conn,
           "INSERT INTO auth.refresh_tokens (token_hash, user_id, session_id) "
           "VALUES ($1, $2::uuid, $3::uuid)",
           {hash_token(refresh), user_id, session_id});
  // Set before session_answer loads the user, so the answer already shows this sign-in.
  db::exec(conn, "UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1::uuid", {user_id});
  return session_answer(conn, user_id, session_id, refresh, ts);
}

Refreshed refresh_session(PGconn* conn, const std::string& refresh_token, const TokenSettings& ts) {
  const std::string hash = hash_token(refresh_token);
  db::exec(conn, "BEGIN");
  try {
    // FOR UPDATE makes a second request with the same token wait for the first to finish. Under
    // read committed isolation it then sees the row as revoked and is judged by the grace period.
    auto r = db::exec(conn,
                      "SELECT user_id::text, session_id::text, revoked,"
                      " updated_at > now() - make_interval(secs => $2)"
                      " FROM auth.refresh_tokens WHERE token_hash = $1 FOR UPDATE",
                      {hash, std::to_string(kReuseGraceSeconds)});
    if (db::rows(r.get()) == 0) {
      db::exec(conn, "ROLLBACK");
      return {RefreshOutcome::not_found, nullptr};
    }
    const std::string user_id = db::text(r.get(), 0, 0);
    const std::string session_id = db::text(r.get(), 0, 1);
    const bool revoked = db::text(r.get(), 0, 2) == "t";
    const bool within_grace = db::text(r.get(), 0, 3) == "t";
    if (revoked && !within_grace) {
      // Committed although the refresh is refused: a rollback here would leave the session alive.
      db::exec(conn, "DELETE FROM auth.sessions WHERE id = $1::uuid", {session_id});
      db::commit(conn);
      return {RefreshOutcome::already_used, nullptr};
    }
    // NOT revoked keeps updated_at at the first rotation, so reuse does not stretch the grace
    // period. A token rotated at second 100 still works at 108 and gets a successor of its own; at
    // 111 it ends the session.
    db::exec(conn,
             "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
             "WHERE token_hash = $1 AND NOT revoked",
             {hash});
    const std::string next = random_token(24);
    db::exec(conn,
             "INSERT INTO auth.refresh_tokens (token_hash, user_id, session_id, parent_hash) "
             "VALUES ($1, $2::uuid, $3::uuid, $4)",
             {hash_token(next), user_id, session_id, hash});
    db::exec(conn, "UPDATE auth.sessions SET updated_at = now() WHERE id = $1::uuid", {session_id});
    // Built before the commit: if loading the user or signing throws, the rollback leaves the
    // presented token as it was.
    json answer = session_answer(conn, user_id, session_id, next, ts);
    db::commit(conn);
    return {RefreshOutcome::ok, answer};
  } catch (...) {
    // Plain PQexec with its result dropped, so a failed rollback cannot replace the exception
    // being rethrown.
    PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

std::string make_link_token(PGconn* conn, const std::string& user_id, const std::string& type,
                            const std::string& password_hash) {
  const std::string token = random_token(24);
  // One live link per kind: a new mail makes the older link useless.
  db::exec(conn, "DELETE FROM auth.one_time_tokens WHERE user_id = $1::uuid AND token_type = $2",
           {user_id, type});
  db::exec(conn,
           "INSERT INTO auth.one_time_tokens (user_id, token_type, token_hash, password_hash) "
           "VALUES ($1::uuid, $2, $3, $4)",
           {user_id, type, hash_token(token),
            password_hash.empty() ? db::Param() : db::Param(password_hash)});
  return token;
}

std::optional<std::string> consume_link_token(PGconn* conn, const std::string& token,
                                              const std::string& type) {
  // The DELETE takes effect even when the link proves too old or the password has changed, so one
  // attempt uses it up. A token presented with another type matches nothing and stays. IS NOT
  // DISTINCT FROM gives false rather than NULL when the account has no password.
  auto r =
      db::exec(conn,
               "WITH used AS (DELETE FROM auth.one_time_tokens WHERE token_hash = $1 AND "
               "token_type = $2 RETURNING user_id, created_at, password_hash) "
               "SELECT used.user_id::text, used.created_at > now() - make_interval(secs => $3) "
               "AND (used.password_hash IS NULL OR used.password_hash IS NOT DISTINCT FROM "
               "u.encrypted_password) FROM used JOIN auth.users u ON u.id = used.user_id",
               {hash_token(token), type, std::to_string(link_lifetime_seconds(type))});
  if (db::rows(r.get()) == 0 || db::text(r.get(), 0, 1) != "t") return std::nullopt;
  return db::text(r.get(), 0, 0);
}

}  // namespace corralix::cloud::auth
