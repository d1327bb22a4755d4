#pragma once
// What the command tests share: a release server, a signing key, a fake application, and the
// update settings pointed at the server through the test build's environment.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "app_updates/commands.hpp"
#include "app_updates/testing/fake_app.hpp"
#include "app_updates/testing/release_server.hpp"
#include "app_updates/testing/signing_keys.hpp"

namespace corralix::app_updates::testing {

class UpdateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    set_endpoints(server.url("/latest.json"));
    ::setenv("CORRALIX_TEST_UPDATER_PUBKEY", keys.public_key().c_str(), 1);
    ::setenv("CORRALIX_TEST_UPDATER_ALLOW_HTTP", "1", 1);
  }
  void TearDown() override {
    server.stop();
    ::unsetenv("CORRALIX_TEST_UPDATER_ENDPOINTS");
    ::unsetenv("CORRALIX_TEST_UPDATER_PUBKEY");
    ::unsetenv("CORRALIX_TEST_UPDATER_ALLOW_HTTP");
  }

  static void set_endpoints(const std::string& text) {
    ::setenv("CORRALIX_TEST_UPDATER_ENDPOINTS", text.c_str(), 1);
  }

  /// A manifest offering `version` with a package at `package_path` signed as `signature`.
  nlohmann::json manifest(const std::string& version, const std::string& package_path,
                          const std::string& signature) {
    return {{"version", version},
            {"notes", "Mejoras"},
            {"pub_date", "2026-03-12T20:00:00Z"},
            {"platforms",
             {{"linux-x86_64", {{"url", server.url(package_path)}, {"signature", signature}}}}}};
  }

  /// Publishes a release 9.0.0 whose package is `package`, signed by the test key, and checks.
  void offer_package(const std::string& package, const std::string& package_path = "/pkg") {
    server.serve("/latest.json", manifest("9.0.0", package_path, keys.sign(package)).dump());
    auto answer = call(app, start_check_for_app_update);
    ASSERT_TRUE(answer.ok) << answer.json;
    ASSERT_EQ(nlohmann::json::parse(answer.json)["status"], "available");
  }

  SigningKeys keys;
  ReleaseServer server;
  FakeApp app;
};

}  // namespace corralix::app_updates::testing
