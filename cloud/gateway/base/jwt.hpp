#pragma once
// HS256 JSON Web Tokens: signing access tokens and turning a presented token into verified
// claims. Nothing else is accepted (no "none", no other algorithms).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace corralix::cloud {

class JwtError : public std::runtime_error {
 public:
  enum class Kind { malformed, bad_signature, expired };
  JwtError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

std::string sign_jwt(const nlohmann::json& claims, const std::string& secret);

// Verifies signature and expiry (`exp`, when present, must be after `now`, in Unix seconds).
nlohmann::json verify_jwt(const std::string& token, const std::string& secret, std::int64_t now);

std::string base64url_encode(const std::string& bytes);
// Throws JwtError(malformed) on characters outside the alphabet.
std::string base64url_decode(const std::string& text);

}  // namespace corralix::cloud
