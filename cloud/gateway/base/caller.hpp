#pragma once
// Who is asking: the verified claims of the request's bearer token (or of its API key when it
// has none). The database decides what those claims may see.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/jwt.hpp"
#include "http/message.hpp"

namespace corralix::cloud {

struct Caller {
  std::string role = "anon";  // "anon" | "authenticated" | "service_role"
  nlohmann::json claims = nlohmann::json::object();
  std::string user_id;     // `sub`, empty for anon and service keys
  std::string session_id;  // `session_id`, empty when the token has none
  std::string token;       // the bearer token as presented (never logged)
  bool from_bearer = false;
  // Whose share of the database the request's work counts against: the user, or the client
  // address when no user is named (anonymous calls, the API keys, refused tokens).
  std::string share;
};

enum class IdentityProblem { none, no_api_key, bad_api_key, bad_token, expired_token };

struct Identity {
  IdentityProblem problem = IdentityProblem::none;
  std::string message;  // why, for the answer; never the token
  Caller caller;
};

// Checks the `apikey` header (required when `require_api_key`) and the Authorization bearer.
// The public client key `anon_key` stands for the role anon in either place, whether or not it
// is a token; everything else must be a token signed with `secret`, whose claims this reads
// with their types checked: a claim of the wrong type makes the token invalid. `tokens` remembers
// the tokens already verified, since clients send the same ones with request after request.
Identity identify(const http::Request& request, const std::string& secret,
                  const std::string& anon_key, bool require_api_key, VerifiedTokens& tokens);

// Only the API key's part of identify (a key is required): whether it is missing or invalid,
// with the same problem and message. Cheap enough for the connection loop, which refuses a
// request without a valid key before reading its body.
Identity identify_api_key(const http::Request& request, const std::string& secret,
                          const std::string& anon_key, VerifiedTokens& tokens);

}  // namespace corralix::cloud
