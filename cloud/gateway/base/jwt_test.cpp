#include "base/jwt.hpp"

#include <gtest/gtest.h>

#include "base/caller.hpp"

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
      // The header is read before the signature is checked: a field of another type is refused.
      {"alg as a list", base64url_encode(R"({"alg":["HS256"]})") + "." + payload + ".",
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

// A token seen before answers as verify_jwt would: accepted up to its expiry, refused from that
// second on, and never under another secret.
TEST(VerifiedTokens, AnswerAsVerifyingAgainWould) {
  VerifiedTokens tokens(2);
  const auto token = sign_jwt({{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}}, kSecret);
  const auto lasting = sign_jwt({{"sub", "u2"}, {"role", "authenticated"}}, kSecret);
  const auto kind_of = [&](const std::string& t, const std::string& secret, std::int64_t now) {
    try {
      tokens.verify(t, secret, now);
      return std::string("accepted");
    } catch (const JwtError& e) {
      return std::string(e.kind() == JwtError::Kind::expired ? "expired" : "refused") + ": " +
             e.what();
    }
  };
  struct Case {
    std::string token;
    std::string secret;
    std::int64_t now;
    std::string answer;
  } cases[] = {
      {token, kSecret, 1998, "accepted"},
      {token, kSecret, 1999, "accepted"},
      {token, kSecret, 2000, "expired: JWT expired"},
      {token, kSecret, 1999, "accepted"},  // a clock that steps back, as verify_jwt allows
      {token, "another-secret-another-secret-xx", 1999,
       "refused: invalid JWT: unable to parse or verify signature, signature is invalid"},
      {lasting, kSecret, 1999, "accepted"},
      {lasting, kSecret, 4102444800, "accepted"},
      {token, kSecret, 2001, "expired: JWT expired"},
      {token.substr(0, token.size() - 2) + "AA", kSecret, 1999,
       "refused: invalid JWT: unable to parse or verify signature, signature is invalid"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_of(c.token, c.secret, c.now), c.answer) << c.now;
  }
  EXPECT_EQ(tokens.verify(token, kSecret, 1999)["sub"], "u1");
  EXPECT_EQ(tokens.verify(lasting, kSecret, 1999)["sub"], "u2");
}

TEST(Caller, ClaimsOfTheWrongTypeMakeAnInvalidToken) {
  const nlohmann::json user = {{"sub", "7d5e0e6c-3b0a-4a57-9a3e-0d2f7f1f6a11"},
                               {"role", "authenticated"},
                               {"session_id", "1b1d6a5e-7a7c-4c51-8a09-6c1f5a2d9e42"},
                               {"exp", 4102444800}};
  const auto identity = [](const nlohmann::json& claims) {
    http::Request r;
    r.remote_address = "127.0.0.9";
    r.headers["apikey"] = "public-key";
    r.headers["authorization"] = "Bearer " + sign_jwt(claims, kSecret);
    VerifiedTokens tokens;
    return identify(r, kSecret, "public-key", true, tokens);
  };
  const Identity good = identity(user);
  EXPECT_EQ(good.problem, IdentityProblem::none);
  EXPECT_EQ(good.caller.share, "user:" + user["sub"].get<std::string>());
  for (const auto& [claim, value] :
       std::vector<std::pair<std::string, nlohmann::json>>{{"role", {"authenticated"}},
                                                           {"role", nullptr},
                                                           {"sub", 42},
                                                           {"session_id", {{"id", "x"}}},
                                                           {"device_id", 7},
                                                           {"email", false},
                                                           {"iat", "yesterday"}}) {
    nlohmann::json claims = user;
    claims[claim] = value;
    const Identity id = identity(claims);
    EXPECT_EQ(id.problem, IdentityProblem::bad_token) << claim << " " << value;
    // Work of a refused token counts against the client's address, not a user's share.
    EXPECT_EQ(id.caller.share, "address:127.0.0.9") << claim;
  }
}

}  // namespace
}  // namespace corralix::cloud
