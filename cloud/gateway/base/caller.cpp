/*
 * Turns a request's apikey and Authorization headers into an Identity, reporting refusals in its
 * problem field. The API key is read first and supplies the claims; a bearer token, when present,
 * replaces them entirely. The resulting claims then pass a type check and a role check before they
 * are copied into the caller. identify_api_key stops after the first step, so both entry points
 * share read_api_key and give the same answer for a bad key.
 */
#include "base/caller.hpp"

#include <ctime>

#include "base/jwt.hpp"

namespace corralix::cloud {

namespace {

bool known_role(const std::string& role) {
  return role == "anon" || role == "authenticated" || role == "service_role";
}

// The claims the gateway and the database read, with the type each must have when present. A
// token that carries one of another type is refused, whoever signed it.
const char* mistyped_claim(const nlohmann::json& claims) {
  // An absent claim passes, but one present as JSON null counts as mistyped.
  for (const char* text : {"role", "sub", "session_id", "device_id", "email"}) {
    auto it = claims.find(text);
    if (it != claims.end() && !it->is_string()) return text;
  }
  for (const char* number : {"exp", "iat", "nbf"}) {
    auto it = claims.find(number);
    if (it != claims.end() && !it->is_number()) return number;
  }
  return nullptr;
}

// The API key's claims into `key_claims`; false, with the problem set in `id`, when the key is
// missing where one is required or is not valid.
bool read_api_key(const http::Request& request, const std::string& secret,
                  const std::string& anon_key, bool require_api_key, std::int64_t now,
                  VerifiedTokens& tokens, Identity& id, nlohmann::json& key_claims) {
  // Succeeds with key_claims still null when no key was sent and none is required. An expired key
  // is reported as bad_api_key like any other that fails verification.
  const std::string api_key = request.header("apikey");
  if (!api_key.empty() && api_key == anon_key) {
    key_claims = {{"role", "anon"}};
  } else if (!api_key.empty()) {
    try {
      key_claims = tokens.verify(api_key, secret, now);
    } catch (const JwtError&) {
      id.problem = IdentityProblem::bad_api_key;
      id.message = "Invalid API key";
      return false;
    }
  } else if (require_api_key) {
    id.problem = IdentityProblem::no_api_key;
    id.message = "No API key found in request";
    return false;
  }
  return true;
}

}  // namespace

Identity identify_api_key(const http::Request& request, const std::string& secret,
                          const std::string& anon_key, VerifiedTokens& tokens) {
  Identity id;
  // Set before any check, so a refused request still counts against its address.
  id.caller.share = "address:" + request.remote_address;
  nlohmann::json key_claims;
  // The result can be dropped because a failure is already recorded in id. The key's claims are
  // dropped too: the caller keeps the default role anon even for a service key.
  read_api_key(request, secret, anon_key, true, static_cast<std::int64_t>(std::time(nullptr)),
               tokens, id, key_claims);
  return id;
}

Identity identify(const http::Request& request, const std::string& secret,
                  const std::string& anon_key, bool require_api_key, VerifiedTokens& tokens) {
  Identity id;
  id.caller.share = "address:" + request.remote_address;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  nlohmann::json key_claims;
  if (!read_api_key(request, secret, anon_key, require_api_key, now, tokens, id, key_claims)) {
    return id;
  }

  std::string authorization = request.header("authorization");
  // The key's claims are the fallback, not a base to merge into: a service_role key sent with a
  // user's bearer token yields the user's role.
  nlohmann::json claims = std::move(key_claims);
  if (!authorization.empty()) {
    // The scheme is compared without regard to case, its space included. A header shorter than
    // these seven characters cannot match, so the later substr stays in range.
    const std::string prefix = "bearer ";
    std::string scheme = authorization.substr(0, prefix.size());
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != prefix) {
      id.problem = IdentityProblem::bad_token;
      id.message = "invalid JWT: the Authorization header must be a Bearer token";
      return id;
    }
    id.caller.token = authorization.substr(prefix.size());
    try {
      if (id.caller.token == anon_key) {
        claims = {{"role", "anon"}};
      } else {
        // from_bearer is set once verification succeeds; the public key sent as a bearer leaves it
        // false.
        claims = tokens.verify(id.caller.token, secret, now);
        id.caller.from_bearer = true;
      }
    } catch (const JwtError& e) {
      id.problem = e.kind() == JwtError::Kind::expired ? IdentityProblem::expired_token
                                                       : IdentityProblem::bad_token;
      id.message = e.what();
      return id;
    }
  }
  // Without this return, the missing role would be refused below as unknown.
  if (claims.is_null()) return id;  // anonymous, with no key (only where none is required)
  // Must precede the get<std::string>() on the role, which throws on another type. Claims that
  // came from the API key are checked here as well.
  if (const char* claim = mistyped_claim(claims)) {
    id.problem = IdentityProblem::bad_token;
    id.message = std::string("invalid JWT: the claim '") + claim + "' has the wrong type";
    return id;
  }
  const auto role_claim = claims.find("role");
  const std::string role = role_claim == claims.end() ? "" : role_claim->get<std::string>();
  if (!known_role(role)) {
    id.problem = IdentityProblem::bad_token;
    id.message = "invalid JWT: unknown role";
    return id;
  }
  id.caller.role = role;
  if (auto sub = claims.find("sub"); sub != claims.end() && sub->is_string()) {
    id.caller.user_id = sub->get<std::string>();
  }
  if (auto session = claims.find("session_id"); session != claims.end() && session->is_string()) {
    id.caller.session_id = session->get<std::string>();
  }
  // The claims are moved away here, so the steps below read role and id.caller instead.
  id.caller.claims = std::move(claims);
  if (role == "authenticated" && id.caller.user_id.empty()) {
    id.problem = IdentityProblem::bad_token;
    id.message = "invalid JWT: missing sub claim";
    return id;
  }
  // Left to the end so that a token refused above keeps the address as its share.
  if (!id.caller.user_id.empty()) id.caller.share = "user:" + id.caller.user_id;
  return id;
}

}  // namespace corralix::cloud
