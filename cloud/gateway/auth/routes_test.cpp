/*
 * Runs the account routes end to end: a test starts a gateway, sends it HTTP requests and checks
 * statuses, error codes and redirect addresses. Where a case needs time to pass or a stored state
 * that no request produces, the test edits the auth tables over its own database connection, then
 * goes back to HTTP to see the effect. Mails are read from the outbox folder under the gateway's
 * data directory, and the link found there is requested as a mail reader would open it. Order
 * matters within a test, since later steps reuse the accounts, tokens and mails of earlier ones.
 */
#include "auth/routes.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "base/jwt.hpp"
#include "db/connection.hpp"
#include "testing/gateway_fixture.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::auth {
namespace {

using nlohmann::json;
using testing::RunningGateway;

json body_of(const testing::RawResponse& r) { return json::parse(r.body); }

// The verify link of the newest mail in the outbox.
std::string last_link(const std::filesystem::path& outbox) {
  // Newest means the greatest file name, not the file time, so this relies on outbox names sorting
  // in the order they were written. With no .eml file the path stays empty, nothing is read and
  // the result is an empty string.
  std::filesystem::path newest;
  for (const auto& e : std::filesystem::directory_iterator(outbox)) {
    if (e.path().extension() == ".eml" && e.path().filename() > newest.filename())
      newest = e.path();
  }
  std::ifstream in(newest);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  // The match holds iterators into the searched string, so the text needs a named copy that
  // outlives the search.
  const std::string s = text.str();
  if (!std::regex_search(s, m, std::regex(R"(http://\S+/auth/v1/verify\?\S+)"))) return {};
  return m[0];
}

std::string target_of(const std::string& link) { return link.substr(link.find("/auth/v1/")); }

TEST(AuthRoutes, SignUpSignInRefreshAndSignOut) {
  RunningGateway gw;
  const json session = gw.sign_up("Ana@Example.test");
  EXPECT_EQ(session["user"]["email"], "ana@example.test");
  EXPECT_EQ(session["token_type"], "bearer");
  const json claims = verify_jwt(session["access_token"], gw.gateway().secret, 0);
  EXPECT_EQ(claims["sub"], session["user"]["id"]);
  EXPECT_EQ(claims["role"], "authenticated");

  // Each row breaks one rule: the first repeats the account above with a valid password, the
  // second has a new address but only five characters of password, the third has no @.
  struct Case {
    std::string email, password;
    int status;
    std::string code;
  } refusals[] = {
      {"ana@example.test", "secret123", 422, "user_already_exists"},
      {"bea@example.test", "12345", 422, "weak_password"},
      {"not-an-address", "secret123", 400, "validation_failed"},
  };
  for (const auto& c : refusals) {
    auto r = gw.call("POST", "/auth/v1/signup", {{"email", c.email}, {"password", c.password}});
    EXPECT_EQ(r.status, c.status) << c.email;
    EXPECT_EQ(body_of(r)["code"], c.code) << c.email;
  }

  auto wrong = gw.call("POST", "/auth/v1/token?grant_type=password",
                       {{"email", "ana@example.test"}, {"password", "wrong-one"}});
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(body_of(wrong)["msg"], "Invalid login credentials");

  // This opens a second session beside the one from sign-up. The reuse check below ends only this
  // one, so the sign-up token still works for the sign-out check at the end.
  auto signed_in = gw.call("POST", "/auth/v1/token?grant_type=password",
                           {{"email", "ana@example.test"}, {"password", "secret123"}});
  ASSERT_EQ(signed_in.status, 200);
  const std::string refresh = body_of(signed_in)["refresh_token"];
  auto refreshed =
      gw.call("POST", "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}});
  ASSERT_EQ(refreshed.status, 200);
  const json next = body_of(refreshed);
  EXPECT_NE(next["refresh_token"], refresh);

  // The old token again, after its grace period: taken as stolen, the session ends.
  auto db = gw.connect_db();
  // Moves the stored times back instead of waiting. There is no WHERE, so every refresh token in
  // the database ages by a minute, which is past the grace period.
  db::exec(db.get(), "UPDATE auth.refresh_tokens SET updated_at = now() - interval '1 minute'");
  auto reused =
      gw.call("POST", "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refresh}});
  EXPECT_EQ(body_of(reused)["code"], "refresh_token_already_used");
  // This access token came from the valid refresh and has not itself been reused; it is refused
  // because its session is gone.
  auto after = gw.call("GET", "/auth/v1/user", nullptr, next["access_token"]);
  EXPECT_EQ(after.status, 403);
  EXPECT_EQ(body_of(after)["code"], "session_not_found");

  // Sign-out ends the session at once, for accounts and for table queries alike.
  const std::string token = session["access_token"];
  // Shows that the token still worked just before sign-out, so the refusals after it come from the
  // sign-out. The account route answers 403 and the table route 401 for the same token.
  ASSERT_EQ(gw.call("GET", "/auth/v1/user", nullptr, token).status, 200);
  EXPECT_EQ(gw.call("POST", "/auth/v1/logout?scope=local", nullptr, token).status, 204);
  EXPECT_EQ(gw.call("GET", "/auth/v1/user", nullptr, token).status, 403);
  EXPECT_EQ(gw.call("GET", "/rest/v1/user_settings", nullptr, token).status, 401);
}

TEST(AuthRoutes, PasswordChangeRefusesTheSamePasswordAndDeviceSessions) {
  RunningGateway gw;
  const std::string token = gw.sign_up("carla@example.test", "first-pass")["access_token"];
  auto same = gw.call("PUT", "/auth/v1/user", {{"password", "first-pass"}}, token);
  EXPECT_EQ(same.status, 422);
  EXPECT_EQ(body_of(same)["code"], "same_password");
  EXPECT_EQ(gw.call("PUT", "/auth/v1/user", {{"password", "second-pass"}}, token).status, 200);
  EXPECT_EQ(gw.call("POST", "/auth/v1/token?grant_type=password",
                    {{"email", "carla@example.test"}, {"password", "second-pass"}})
                .status,
            200);

  // A paired device's session carries a device id and may not change the account.
  auto db = gw.connect_db();
  auto device = gw.call("POST", "/auth/v1/token?grant_type=password",
                        {{"email", "carla@example.test"}, {"password", "second-pass"}});
  // Marks all stored sessions. Access tokens already issued keep their old claims, so the refresh
  // below is needed to get one that carries the device id.
  db::exec(db.get(), R"(UPDATE auth.sessions SET claims = '{"device_id":"d1"}')");
  auto device_token = gw.call("POST", "/auth/v1/token?grant_type=refresh_token",
                              {{"refresh_token", body_of(device)["refresh_token"]}});
  const std::string dt = body_of(device_token)["access_token"];
  EXPECT_EQ(verify_jwt(dt, gw.gateway().secret, 0)["device_id"], "d1");
  // The password differs from the current one, so the refusal cannot be the same-password rule,
  // which answers 422.
  EXPECT_EQ(gw.call("PUT", "/auth/v1/user", {{"password", "third-pass"}}, dt).status, 403);
}

TEST(AuthRoutes, ConfirmationAndRecoveryMailsSignInThroughTheirLinks) {
  RunningGateway gw([](Settings& s) {
    s.email_confirmation = true;
    s.site_url = "http://localhost:5173";
  });
  auto signed_up = gw.call("POST", "/auth/v1/signup?redirect_to=corralix%3A%2F%2Flocalhost%2F",
                           {{"email", "dora@example.test"}, {"password", "secret123"}});
  ASSERT_EQ(signed_up.status, 200);
  EXPECT_FALSE(body_of(signed_up).contains("access_token"));
  // The password is right; only the missing confirmation stops this sign-in.
  auto early = gw.call("POST", "/auth/v1/token?grant_type=password",
                       {{"email", "dora@example.test"}, {"password", "secret123"}});
  EXPECT_EQ(body_of(early)["msg"], "Email not confirmed");

  const std::string confirm = last_link(gw.data_dir() / "outbox");
  // The redirect is not followed here, so the 303 and its location can be checked. The request
  // adds no key, as a link opened from a mail has none.
  auto followed = testing::request(gw.port(), "GET", target_of(confirm));
  ASSERT_EQ(followed.status, 303);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The tokens sit
  // behind the #, a part of the address that browsers do not send to a server.
  EXPECT_TRUE(followed.headers["location"].rfind("corralix://localhost/#access_token=", 0) == 0)
      << followed.headers["location"];
  // A link works once.
  auto again = testing::request(gw.port(), "GET", target_of(confirm));
  EXPECT_NE(again.headers["location"].find("#error=access_denied"), std::string::npos);

  // Recovery to an address that is not ours falls back to the site address.
  ASSERT_EQ(gw.call("POST", "/auth/v1/recover?redirect_to=https%3A%2F%2Fevil.test%2F",
                    {{"email", "dora@example.test"}})
                .status,
            200);
  const std::string recovery = last_link(gw.data_dir() / "outbox");
  // Without a new mail last_link would return the confirmation link again, and the checks below
  // would test the wrong one.
  ASSERT_NE(recovery, confirm);
  auto recovered = testing::request(gw.port(), "GET", target_of(recovery));
  const std::string location = recovered.headers["location"];
  EXPECT_TRUE(location.rfind("http://localhost:5173#access_token=", 0) == 0) << location;
  EXPECT_NE(location.find("&type=recovery"), std::string::npos);
  // Unknown addresses get the same answer and no mail.
  EXPECT_EQ(gw.call("POST", "/auth/v1/recover", {{"email", "nobody@example.test"}}).status, 200);
}

TEST(AuthRoutes, BadKeysAndTokensGetNoData) {
  RunningGateway gw;
  const std::string secret = gw.gateway().secret;
  // Signed with the gateway's real secret, so the signature holds; exp 1 is one second into 1970.
  const std::string expired = sign_jwt(
      {{"sub", "00000000-0000-0000-0000-000000000001"}, {"role", "authenticated"}, {"exp", 1}},
      secret);
  // Claims the strongest role used in these tests but is signed with another secret, so the claim
  // must count for nothing.
  const std::string forged = sign_jwt({{"role", "service_role"}}, "not-the-installation-secret!!");
  // Headers are raw text, with \r\n between two of them. The expired and garbage rows carry the
  // valid public key, so the bearer token alone decides their result.
  struct Case {
    std::string name, headers, target;
    int status;
  } cases[] = {
      {"no key", "", "/rest/v1/user_settings", 401},
      {"forged key", "apikey: " + forged, "/rest/v1/user_settings", 401},
      {"wrong plain key", "apikey: corralix-local-public-kez", "/rest/v1/user_settings", 401},
      {"expired token", "apikey: " + gw.gateway().anon_key + "\r\nAuthorization: Bearer " + expired,
       "/rest/v1/user_settings", 401},
      {"garbage token", "apikey: " + gw.gateway().anon_key + "\r\nAuthorization: Bearer x.y.z",
       "/auth/v1/user", 403},
      {"no user token", "apikey: " + gw.gateway().anon_key, "/auth/v1/user", 401},
  };
  for (const auto& c : cases) {
    auto r = testing::request(gw.port(), "GET", c.target, c.headers);
    EXPECT_EQ(r.status, c.status) << c.name;
    // The quoted name would appear in any returned row or user that has an id field, so a refusal
    // must not contain it.
    EXPECT_EQ(r.body.find("\"id\""), std::string::npos) << c.name;
  }
}

TEST(AuthRoutes, InvitesOnlyForTheServiceRole) {
  RunningGateway gw;
  const std::string user = gw.sign_up("eva@example.test")["access_token"];
  EXPECT_EQ(gw.call("POST", "/auth/v1/invite", {{"email", "new@example.test"}}, user).status, 403);
  auto invited =
      gw.call("POST", "/auth/v1/invite", {{"email", "new@example.test"}}, gw.gateway().service_key);
  ASSERT_EQ(invited.status, 200);
  EXPECT_EQ(body_of(invited)["email"], "new@example.test");
  auto link = last_link(gw.data_dir() / "outbox");
  EXPECT_NE(link.find("type=invite"), std::string::npos);
  // The first invitation has not been accepted, yet its account already blocks a second one. The
  // code differs from sign-up's user_already_exists.
  auto twice =
      gw.call("POST", "/auth/v1/invite", {{"email", "new@example.test"}}, gw.gateway().service_key);
  EXPECT_EQ(body_of(twice)["code"], "email_exists");
  // An address that reads as eva's on screen gets no account and no mail.
  auto mails = [&] {
    // Walks the folder afresh on each call, so the count before and after the refused invitation
    // can be compared.
    return std::distance(std::filesystem::directory_iterator(gw.data_dir() / "outbox"),
                         std::filesystem::directory_iterator());
  };
  const auto mailed = mails();
  // U+0251 is a Latin letter drawn like a plain a, so the address differs in bytes but looks the
  // same.
  auto alike = gw.call("POST", "/auth/v1/invite", {{"email", "ev\u0251@example.test"}},
                       gw.gateway().service_key);
  EXPECT_EQ(alike.status, 422);
  EXPECT_EQ(body_of(alike)["code"], "email_look_alike");
  auto conn = gw.connect_db();
  // The two accounts are eva and the invited one; neither the repeated nor the look-alike
  // invitation added a row.
  EXPECT_EQ(db::text(db::exec(conn.get(), "SELECT count(*) FROM auth.users").get(), 0, 0), "2");
  EXPECT_EQ(mails(), mailed);
}

TEST(AuthRoutes, StoredAccountsGetTheirSkeletonAtStartTheOlderOneWhenTwoReadAlike) {
  // Accounts stored before skeletons were kept; the two first read alike.
  testing::TempDatabase database(
      "INSERT INTO auth.users (email, created_at) VALUES "
      "('victima@example.test', now() - interval '1 day'), "
      "('v\u0131ctima@example.test', now() - interval '2 days'), "
      "('otra@example.test.', now() - interval '1 day')");
  RunningGateway gw({}, {}, database.conninfo());
  auto conn = gw.connect_db();
  // Both one-day-old rows share the same now(), so the email breaks the tie and otra comes before
  // victima. The older look-alike gets the skeleton, although it is the one with the unusual
  // letter; the younger keeps NULL and shows as false.
  auto r = db::exec(conn.get(),
                    "SELECT string_agg(email || '=' || (email_skeleton IS NOT NULL)::text, ' ' "
                    "ORDER BY created_at, email) FROM auth.users");
  EXPECT_EQ(db::text(r.get(), 0, 0),
            "v\u0131ctima@example.test=true otra@example.test.=true "
            "victima@example.test=false");
  // A third spelling, with U+0251 as its last letter before the @, is refused because the skeleton
  // given at start is already taken.
  auto alike = gw.call("POST", "/auth/v1/signup",
                       {{"email", "victim\u0251@example.test"}, {"password", "secret123"}});
  EXPECT_EQ(alike.status, 422);
  EXPECT_EQ(body_of(alike)["code"], "email_look_alike");
  // The stored final dot names the same mailbox as the address without it.
  auto same = gw.call("POST", "/auth/v1/signup",
                      {{"email", "otra@example.test"}, {"password", "secret123"}});
  EXPECT_EQ(body_of(same)["code"], "user_already_exists");
}

}  // namespace
}  // namespace corralix::cloud::auth
