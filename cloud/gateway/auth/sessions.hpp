#pragma once
// Accounts in the database: the user record as clients see it, sessions with rotating refresh
// tokens (stored hashed), and single-use mail links (stored hashed).
#include <libpq-fe.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace corralix::cloud::auth {

struct TokenSettings {
  std::string secret;
  std::string issuer;  // e.g. http://127.0.0.1:54321/auth/v1
  int access_seconds = 3600;
};

// A random token of `bytes` bytes, base64url.
std::string random_token(std::size_t bytes = 32);
// SHA-256 of a token, hex: what the database keeps.
std::string hash_token(const std::string& token);

// The user as clients see it (id, email, user_metadata, …); null when there is no such user.
nlohmann::json load_user(PGconn* conn, const std::string& user_id);

// Starts a session: its refresh token and a signed access token. `extra_claims` (such as a
// device id) go into the access token and stay with the session's later refreshes.
nlohmann::json start_session(PGconn* conn, const std::string& user_id, const TokenSettings& ts,
                             const nlohmann::json& extra_claims = nlohmann::json::object());

// The session answer for an existing session and a new refresh token.
nlohmann::json session_answer(PGconn* conn, const std::string& user_id,
                              const std::string& session_id, const std::string& refresh_token,
                              const TokenSettings& ts);

enum class RefreshOutcome { ok, not_found, already_used };
struct Refreshed {
  RefreshOutcome outcome;
  nlohmann::json session;
};
// Exchanges a refresh token for a new one (the old one is revoked). A token used again after
// its short grace period ends the whole session: it may have been stolen.
Refreshed refresh_session(PGconn* conn, const std::string& refresh_token, const TokenSettings& ts);

// Makes a single-use mail link token of `type` for the user; returns the token. A sign-up's link
// carries that sign-up's password hash, and holds only while the account keeps that password.
std::string make_link_token(PGconn* conn, const std::string& user_id, const std::string& type,
                            const std::string& password_hash = {});
// Consumes a link token of `type` if it is current; returns its user id.
std::optional<std::string> consume_link_token(PGconn* conn, const std::string& token,
                                              const std::string& type);

}  // namespace corralix::cloud::auth
