/*
 * Checks the built-in configuration through its public functions: identity and window, policy
 * text, the wildcard rule and the shape of the permission table. The version, window size and
 * table counts are literals here, so changing them in the configuration means changing them here
 * too.
 */
#include <gtest/gtest.h>

#include "config/app_context.hpp"
#include "config/build_settings.hpp"
#include "config/updater_settings.hpp"

namespace corralix::config {
namespace {

TEST(ConfigTest, IdentityAndWindowAreBuiltIn) {
  auto ctx = build_app_context({});
  EXPECT_EQ(ctx.config.product_name, "Corralix");
  EXPECT_EQ(ctx.config.version, "2.7.7");
  EXPECT_EQ(package_version(), "2.7.7");
  EXPECT_EQ(ctx.config.identifier, "com.orvend.corralix");
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const auto& w = ctx.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Corralix");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  // 32 × 32 pixels at four bytes each.
  EXPECT_EQ(ctx.icon.rgba.size(), 4096u);
  EXPECT_EQ(ctx.config.plugins["updater"]["windows"]["installMode"], "passive");
  EXPECT_EQ(ctx.config.plugins["updater"]["pubkey"], updater_pubkey());
}

TEST(ConfigTest, PolicyAdmitsTheCloudAndServicesInOrder) {
  const std::string policy = content_security_policy();
  EXPECT_TRUE(policy.starts_with("default-src 'self' asset: data: blob:; "));
  // The semicolon is part of the searched text, so adding a further source after 'self' fails the
  // test.
  EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self' ipc: http://ipc.localhost http://localhost:* "
                        "http://127.0.0.1:* ws://localhost:* ws://127.0.0.1:* "),
            std::string::npos);
  EXPECT_NE(policy.find("worker-src 'self' blob:; "), std::string::npos);
  // The expected source is computed, which lets the test hold for whichever cloud address was
  // built in.
  EXPECT_NE(policy.find("frame-src 'self' " + wildcard_source(build::kCloudUrl) +
                        "/storage/v1/object/sign/; "),
            std::string::npos);
  EXPECT_TRUE(policy.ends_with(";"));
}

TEST(ConfigTest, CloudSourceIsAWildcardOverAHostedDomainAndTheOriginWhenLocal) {
  EXPECT_EQ(wildcard_source("http://127.0.0.1:54321"), "http://127.0.0.1:54321");
  EXPECT_EQ(wildcard_source("https://abcd.supabase.co"), "https://*.supabase.co");
  EXPECT_EQ(wildcard_source("https://example.com/x"), "https://*.example.com");
}

TEST(ConfigTest, TableHas117KeysAndTheTwoScopes) {
  auto table = permission_table();
  // Keys are unique, so a command listed twice within one part would not raise this count.
  EXPECT_EQ(table.allowed.size(), 117u);
  EXPECT_TRUE(table.denied.empty());
  // Counted before the lookups below, because operator[] would add an entry for a missing name.
  EXPECT_EQ(table.global_scopes.size(), 2u);
  EXPECT_EQ(table.global_scopes["fs"].allow.size(), 4u);
  EXPECT_EQ(table.global_scopes["opener"].allow.size(), 4u);
  EXPECT_EQ(table.manifests.size(), 16u);
  for (const auto& [key, grants] : table.allowed) {
    EXPECT_TRUE(key.starts_with("plugin:")) << key;
    // Stops the test here when the list is empty, before grants[0] is read.
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"});
  }
}

}  // namespace
}  // namespace corralix::config
