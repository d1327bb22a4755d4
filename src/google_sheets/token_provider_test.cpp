#include "google_sheets/token_provider.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "google_sheets/testing/fake_services.hpp"

namespace corralix::google_sheets {
namespace {

using testing::FakeServices;
using testing::shared_test_key;
using testing::test_client_email;

ServiceAccountKey test_key(const FakeServices& fakes) {
  return {shared_test_key().private_pem, test_client_email, fakes.token.url(), "test-key-1"};
}

TEST(TokenProvider, RefusesUnsafeAddressesAndBadKeysWithoutSendingAnything) {
  FakeServices fakes;
  const std::string http_address = "http://127.0.0.1:1/token";
  struct Case {
    ServiceAccountKey key;
    std::string expected;
  };
  auto with_uri = [&](std::string uri) {
    auto key = test_key(fakes);
    key.token_uri = std::move(uri);
    return key;
  };
  auto with_pem = [&](std::string pem) {
    auto key = test_key(fakes);
    key.private_key = std::move(pem);
    return key;
  };
  const std::string bad_key_text =
      "the private key is not an unencrypted RSA private key in PEM form";
  const std::vector<Case> cases = {
      {with_uri(http_address), "the token address " + http_address + " does not use https"},
      {with_uri("https://evil.example/token"),
       "the token address https://evil.example/token is not on the list of allowed token "
       "addresses"},
      // Near misses of the allowed address are refused too.
      {with_uri(fakes.token.url() + "/"), "the token address " + fakes.token.url() +
                                              "/ is not on the list of allowed token addresses"},
      {with_pem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"), bad_key_text},
      {with_pem(""), bad_key_text},
      {with_pem(shared_test_key().public_pem), bad_key_text},
      // An encrypted key is refused, never prompted for.
      {with_pem(testing::encrypted_private_pem(shared_test_key().private_pem, "secreto")),
       bad_key_text},
  };
  for (const auto& c : cases) {
    auto created = TokenProvider::create(c.key, fakes.settings());
    EXPECT_FALSE(created.provider);
    EXPECT_EQ(created.error, c.expected);
  }
  EXPECT_EQ(fakes.token.requests(), 0);
}

TEST(TokenProvider, GetsOneVerifiedTokenAndReusesIt) {
  FakeServices fakes;
  auto created = TokenProvider::create(test_key(fakes), fakes.settings());
  ASSERT_TRUE(created.provider) << created.error;
  for (int i = 0; i < 3; ++i) {
    const auto token = created.provider->token(drive_scope);
    EXPECT_EQ(token.access_token, "token-1") << token.error;
  }
  EXPECT_EQ(fakes.token.requests(), 1);
  EXPECT_TRUE(fakes.token.refusals().empty());
}

TEST(TokenProvider, AKeyThatIsNotTheServiceAccountsIsRefusedByTheService) {
  FakeServices fakes;
  auto key = test_key(fakes);
  key.private_key = testing::generate_rsa_key().private_pem;
  auto created = TokenProvider::create(key, fakes.settings());
  ASSERT_TRUE(created.provider);
  const auto token = created.provider->token(drive_scope);
  EXPECT_FALSE(token.access_token);
  EXPECT_EQ(token.error, "token request failed: HTTP 400: invalid_grant: bad signature");
  EXPECT_EQ(fakes.token.refusals(), std::vector<std::string>{"signature"});
  // The failure is kept for the rest of the export: no second request.
  EXPECT_FALSE(created.provider->token(drive_scope).access_token);
  EXPECT_EQ(fakes.token.requests(), 1);
}

TEST(TokenProvider, HostileRepliesGiveClearErrorsWithoutSecrets) {
  struct Case {
    int status;
    std::string body;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {200, R"({"access_token":"abc\r\nX-Evil: 1"})",
       "token request failed: the reply holds no usable access token"},
      {200, "not json", "token request failed: the reply holds no usable access token"},
      {200, R"({"access_token":42})",
       "token request failed: the reply holds no usable access token"},
      {500, "<html>oops</html>", "token request failed: HTTP 500"},
  };
  for (const auto& c : cases) {
    FakeServices fakes;
    fakes.token.force_reply(c.status, c.body);
    auto created = TokenProvider::create(test_key(fakes), fakes.settings());
    ASSERT_TRUE(created.provider);
    EXPECT_EQ(created.provider->token(drive_scope).error, c.expected);
  }
}

TEST(TokenProvider, AnEchoedAssertionIsRedacted) {
  FakeServices fakes;
  auto created = TokenProvider::create(test_key(fakes), fakes.settings());
  ASSERT_TRUE(created.provider);
  fakes.token.echo_assertion_in_error();
  const auto token = created.provider->token(drive_scope);
  EXPECT_EQ(token.error, "token request failed: HTTP 400: invalid_grant: you sent [redacted]");
}

TEST(TokenProvider, UnreachableAndSlowServicesFailWithinTheTimeOut) {
  FakeServices fakes;
  auto settings = fakes.settings();
  settings.request_timeout_ms = 300;
  fakes.token.delay_replies(std::chrono::milliseconds(2000));
  auto created = TokenProvider::create(test_key(fakes), settings);
  ASSERT_TRUE(created.provider);
  EXPECT_EQ(created.provider->token(drive_scope).error,
            "token request failed: Timeout was reached");

  auto key = test_key(fakes);
  key.token_uri = "https://127.0.0.1:1/token";
  settings.token_allow_list.push_back(key.token_uri);
  auto unreachable = TokenProvider::create(key, settings);
  ASSERT_TRUE(unreachable.provider);
  EXPECT_EQ(unreachable.provider->token(drive_scope).error,
            "token request failed: Couldn't connect to server");
}

}  // namespace
}  // namespace corralix::google_sheets
