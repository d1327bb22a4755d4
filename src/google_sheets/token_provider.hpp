#pragma once
// OAuth2 service-account tokens (JWT-bearer grant), asked for at the first request and kept in
// memory for the rest of one export.

#include <optional>
#include <string>
#include <vector>

#include "google_sheets/jwt_signer.hpp"
#include "google_sheets/service_account_key.hpp"
#include "google_sheets/service_settings.hpp"

namespace corralix::google_sheets {

inline constexpr const char* drive_scope = "https://www.googleapis.com/auth/drive";
inline constexpr const char* jwt_bearer_grant = "urn:ietf:params:oauth:grant-type:jwt-bearer";

struct TokenResult {
  std::optional<std::string> access_token;
  std::string error;
};

class TokenProvider {
 public:
  struct Created;
  /// Checks the key's token address against the settings and loads the private key. Sends
  /// nothing.
  static Created create(const ServiceAccountKey& key, const ServiceSettings& settings);

  /// The access token for the scope (the export uses one): asked for once; later calls reuse
  /// the token, or the
  /// failure, so an unreachable token service costs one wait per export, not one per request.
  TokenResult token(const std::string& scope);

  /// Secrets that must never reach a message: the token and the signed assertion.
  const std::vector<std::string>& secrets() const { return secrets_; }

 private:
  TokenProvider(RsaSigner signer, ServiceAccountKey key, ServiceSettings settings)
      : signer_(std::move(signer)), key_(std::move(key)), settings_(std::move(settings)) {}

  RsaSigner signer_;
  ServiceAccountKey key_;
  ServiceSettings settings_;
  std::optional<TokenResult> outcome_;
  std::vector<std::string> secrets_;
};

struct TokenProvider::Created {
  std::optional<TokenProvider> provider;
  std::string error;
};

/// Empty when the address uses https and is exactly one of the allowed token addresses, else
/// the reason it is refused.
std::string check_token_address(const std::string& address, const ServiceSettings& settings);

}  // namespace corralix::google_sheets
