#include "base/jwt.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace corralix::cloud {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string hmac_sha256(const std::string& key, const std::string& data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
  return std::string(reinterpret_cast<char*>(out), len);
}

JwtError expired() { return JwtError(JwtError::Kind::expired, "JWT expired"); }

}  // namespace

std::string base64url_encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

std::string base64url_decode(const std::string& text) {
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '-')
      v = 62;
    else if (c == '_')
      v = 63;
    else
      throw JwtError(JwtError::Kind::malformed, "invalid JWT: not base64url");
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::string sign_jwt(const nlohmann::json& claims, const std::string& secret) {
  const std::string signing_input =
      base64url_encode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64url_encode(claims.dump());
  return signing_input + "." + base64url_encode(hmac_sha256(secret, signing_input));
}

nlohmann::json verify_jwt(const std::string& token, const std::string& secret, std::int64_t now) {
  using Kind = JwtError::Kind;
  const std::size_t a = token.find('.');
  const std::size_t b = a == std::string::npos ? a : token.find('.', a + 1);
  if (a == std::string::npos || b == std::string::npos || token.find('.', b + 1) != token.npos) {
    throw JwtError(Kind::malformed,
                   "invalid JWT: unable to parse or verify signature, token is "
                   "malformed: token contains an invalid number of segments");
  }
  nlohmann::json header;
  nlohmann::json claims;
  try {
    header = nlohmann::json::parse(base64url_decode(token.substr(0, a)));
    claims = nlohmann::json::parse(base64url_decode(token.substr(a + 1, b - a - 1)));
  } catch (const nlohmann::json::exception&) {
    throw JwtError(Kind::malformed,
                   "invalid JWT: unable to parse or verify signature, token is "
                   "malformed");
  }
  // The header is read before the signature is checked: anyone can shape it, so its type too.
  const auto alg = header.is_object() ? header.find("alg") : header.end();
  if (!header.is_object() || alg == header.end() || *alg != "HS256" || !claims.is_object()) {
    throw JwtError(Kind::bad_signature,
                   "invalid JWT: unable to parse or verify signature, signing method is invalid");
  }
  const std::string expected = hmac_sha256(secret, token.substr(0, b));
  const std::string given = base64url_decode(token.substr(b + 1));
  if (given.size() != expected.size() ||
      CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
    throw JwtError(Kind::bad_signature,
                   "invalid JWT: unable to parse or verify signature, signature is invalid");
  }
  if (claims.contains("exp")) {
    if (!claims["exp"].is_number()) {
      throw JwtError(Kind::malformed, "invalid JWT: exp is not a number");
    }
    if (claims["exp"].get<double>() <= static_cast<double>(now)) throw expired();
  }
  return claims;
}

// Compared in constant time, like a signature.
bool VerifiedTokens::SameToken::operator()(const std::string& a, const std::string& b) const {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

nlohmann::json VerifiedTokens::verify(const std::string& token, const std::string& secret,
                                      std::int64_t now) {
  std::shared_ptr<const nlohmann::json> known;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(token);
    if (it != entries_.end() && it->second.secret == secret) {
      if (it->second.expires && it->second.exp <= static_cast<double>(now)) {
        entries_.erase(it);
        throw expired();
      }
      known = it->second.claims;
    }
  }
  if (known) return *known;

  auto claims = std::make_shared<const nlohmann::json>(verify_jwt(token, secret, now));
  Entry entry{secret, claims, false, 0};
  if (auto exp = claims->find("exp"); exp != claims->end()) {
    entry.expires = true;
    entry.exp = exp->get<double>();
  }
  std::lock_guard lock(mutex_);
  if (entries_.size() >= capacity_) {
    std::erase_if(entries_, [&](const auto& e) {
      return e.second.expires && e.second.exp <= static_cast<double>(now);
    });
    if (entries_.size() >= capacity_) entries_.clear();
  }
  entries_.insert_or_assign(token, std::move(entry));
  return *claims;
}

}  // namespace corralix::cloud
