#include "base/jwt.hpp"

#include <gtest/gtest.h>

namespace corralix::cloud {
namespace {

const std::string kSecret = "0123456789abcdef0123456789abcdef";

TEST(Jwt, RoundTripsClaims) {
  const auto token = sign_jwt({{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}}, kSecret);
  const auto claims = verify_jwt(token, kSecret, 1999);
  EXPECT_EQ(claims["sub"], "u1");
  EXPECT_EQ(claims["role"], "authenticated");
}

TEST(Jwt, RefusesForgedExpiredAndMalformedTokens) {
  const auto good = sign_jwt({{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}}, kSecret);
  const auto payload = good.substr(good.find('.') + 1, good.rfind('.') - good.find('.') - 1);
  const auto admin = base64url_encode(R"({"sub":"u1","role":"service_role","exp":2000})");
  struct Case {
    std::string name;
    std::string token;
    JwtError::Kind kind;
  } cases[] = {
      {"other secret", sign_jwt({{"role", "anon"}}, "another-secret-another-secret-xx"),
       JwtError::Kind::bad_signature},
      {"changed claims", good.substr(0, good.find('.') + 1) + admin + good.substr(good.rfind('.')),
       JwtError::Kind::bad_signature},
      {"alg none", base64url_encode(R"({"alg":"none"})") + "." + payload + ".",
       JwtError::Kind::bad_signature},
      {"expired", good, JwtError::Kind::expired},
      {"two segments", "abc.def", JwtError::Kind::malformed},
      {"not base64", "a*b.c.d", JwtError::Kind::malformed},
      {"not json", base64url_encode("{") + "." + payload + ".sig", JwtError::Kind::malformed},
  };
  for (const auto& c : cases) {
    try {
      verify_jwt(c.token, kSecret, c.name == "expired" ? 2000 : 1000);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const JwtError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
    }
  }
}

}  // namespace
}  // namespace corralix::cloud
