#pragma once
// RS256 signing of the token request's assertion with the service account's private key.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corralix::google_sheets {

/// An RSA private key loaded from PEM text.
class RsaSigner {
 public:
  /// Loads the key; nullopt when the text holds no unencrypted RSA private key.
  static std::optional<RsaSigner> from_pem(std::string_view pem);

  /// The RS256 (PKCS #1 v1.5, SHA-256) signature of the bytes; empty on failure.
  std::string sign(std::string_view bytes) const;

 private:
  explicit RsaSigner(std::shared_ptr<void> key) : key_(std::move(key)) {}
  std::shared_ptr<void> key_;  // EVP_PKEY
};

/// Base64 with the URL alphabet and no padding.
std::string base64url(std::string_view bytes);

struct JwtClaims {
  std::string issuer;    // the service account's e-mail
  std::string scope;     // space-separated scopes
  std::string audience;  // the token address
  long long issued_at = 0;
  long long expires_at = 0;
  std::optional<std::string> key_id;
};

/// header.claims.signature, each part base64url; empty when signing fails.
std::string make_signed_jwt(const RsaSigner& signer, const JwtClaims& claims);

}  // namespace corralix::google_sheets
