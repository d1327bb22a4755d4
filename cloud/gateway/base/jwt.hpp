#pragma once
// HS256 JSON Web Tokens: signing access tokens and turning a presented token into verified
// claims. Nothing else is accepted (no "none", no other algorithms).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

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

// Tokens whose signature has been checked, so a client that sends the same token with every
// request costs a lookup instead of a signature and two JSON parses. Expiry is checked on every
// use, as verify_jwt does; only tokens that passed are kept, and at most `capacity` of them.
class VerifiedTokens {
 public:
  explicit VerifiedTokens(std::size_t capacity = 1024) : capacity_(capacity) {}
  // What verify_jwt(token, secret, now) answers or throws.
  nlohmann::json verify(const std::string& token, const std::string& secret, std::int64_t now);

 private:
  struct Entry {
    std::string secret;
    std::shared_ptr<const nlohmann::json> claims;
    bool expires = false;
    double exp = 0;
  };
  struct SameToken {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  const std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry, std::hash<std::string>, SameToken> entries_;
};

std::string base64url_encode(const std::string& bytes);
// Throws JwtError(malformed) on characters outside the alphabet.
std::string base64url_decode(const std::string& text);

}  // namespace corralix::cloud
