/*
 * Trades a signed service-account assertion for an access token and keeps the outcome. create()
 * refuses a key whose token address or private key is unusable, so a provider exists only after
 * both checks. The first token() call signs, sends and interprets the reply; its result, good or
 * bad, is stored in outcome_ and returned from then on.
 */
#include "google_sheets/token_provider.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "google_sheets/https_client.hpp"
#include "google_sheets/message_text.hpp"

namespace corralix::google_sheets {

namespace {

// Added to the issue time to give the assertion's expiry; the token fake insists on this exact
// value.
constexpr long long token_lifetime_seconds = 3600;

bool starts_with_https(const std::string& address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

// A token goes into a request header: only visible ASCII may pass.
bool is_header_safe(const std::string& token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

// The https test comes first, so a plain http address is refused even if it is on the list.
std::string check_token_address(const std::string& address, const ServiceSettings& settings) {
  if (!starts_with_https(address))
    return "the token address " + safe_message_text(address, {}, 200) + " does not use https";
  const auto& allowed = settings.token_allow_list;
  if (std::find(allowed.begin(), allowed.end(), address) == allowed.end())
    return "the token address " + safe_message_text(address, {}, 200) +
           " is not on the list of allowed token addresses";
  return {};
}

TokenProvider::Created TokenProvider::create(const ServiceAccountKey& key,
                                             const ServiceSettings& settings) {
  Created created;
  // Checked before the private key is loaded, so a key naming a foreign address goes no further.
  if (auto refused = check_token_address(key.token_uri, settings); !refused.empty()) {
    created.error = std::move(refused);
    return created;
  }
  auto signer = RsaSigner::from_pem(key.private_key);
  if (!signer) {
    created.error = "the private key is not an unencrypted RSA private key in PEM form";
    return created;
  }
  created.provider = TokenProvider(std::move(*signer), key, settings);
  return created;
}

TokenResult TokenProvider::token(const std::string& scope) {
  // Returns the stored outcome without looking at the scope, so one provider serves one scope.
  if (outcome_) return *outcome_;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The token address doubles as the audience, and the key id goes along with the claims.
  JwtClaims claims{key_.client_email,  scope, key_.token_uri, now, now + token_lifetime_seconds,
                   key_.private_key_id};
  const std::string assertion = make_signed_jwt(signer_, claims);
  TokenResult result;
  if (assertion.empty()) {
    result.error = "token request failed: the assertion could not be signed";
    outcome_ = result;
    return result;
  }
  // Stored before sending, so that an error reply repeating the assertion is handled with it among
  // the secrets.
  secrets_.push_back(assertion);

  // The grant type is jwt_bearer_grant with ":" written as %3A. The assertion needs no escaping,
  // as a JWT consists of base64url characters and dots.
  HttpsRequest request{"POST",
                       key_.token_uri,
                       {"Content-Type: application/x-www-form-urlencoded"},
                       "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer"
                       "&assertion=" +
                           assertion};
  const HttpsResponse response = send_https(request, settings_);
  if (!response.delivered()) {
    result.error = "token request failed: " + response.transport_error;
  } else {
    const auto reply = nlohmann::json::parse(response.body, nullptr, false);
    // Gives an empty string for a missing or non-string field and for a reply that is not a JSON
    // object, so an HTML error page does not throw.
    const auto text_of = [&](const char* name) -> std::string {
      if (!reply.is_object()) return {};
      const auto it = reply.find(name);
      return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!response.success()) {
      // Joins what is present: "invalid_grant" and "bad audience" become "invalid_grant: bad
      // audience". With neither, the message ends after the HTTP status.
      std::string detail = text_of("error");
      if (const auto description = text_of("error_description"); !description.empty())
        detail += (detail.empty() ? "" : ": ") + description;
      result.error = "token request failed: HTTP " + std::to_string(response.status) +
                     (detail.empty() ? "" : ": " + safe_message_text(detail, secrets_));
    } else if (const auto token = text_of("access_token"); is_header_safe(token)) {
      secrets_.push_back(token);
      result.access_token = token;
    } else {
      result.error = "token request failed: the reply holds no usable access token";
    }
  }
  // Failures are stored as well, so later calls do not contact the service again.
  outcome_ = result;
  return result;
}

}  // namespace corralix::google_sheets
