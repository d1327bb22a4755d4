#include "shell/asset_server.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "shell/csp.hpp"

namespace corralix::shell {
EmbeddedFrontend test_frontend();
EmbeddedFrontend embedded_frontend();
}  // namespace corralix::shell

namespace corralix::shell {
namespace {

constexpr const char* kPolicy =
    "default-src 'self' asset: data: blob:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "connect-src 'self' ipc:;";

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  unsigned char b64[64] = {};
  EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'";
}

std::vector<std::string> script_src(const std::string& policy) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(policy, m, std::regex("script-src ([^;]*);")));
  std::istringstream words(m[1].str());
  std::vector<std::string> out;
  for (std::string w; words >> w;) out.push_back(w);
  return out;
}

std::string header(const AssetResponse& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return {};
}

class AssetServerTest : public ::testing::Test {
 protected:
  EmbeddedFrontend frontend = test_frontend();
  AssetServer server{frontend, kPolicy};
};

TEST_F(AssetServerTest, PathsFallBackAsTheyShould) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/sales", "/index.html"},
      {"/about", "/about.html"},
      {"/help", "/help/index.html"},
      {"/help/", "/help/index.html"},
      {"/assets/index-AbCd1234.js", "/assets/index-AbCd1234.js"},
      {"/Assets/index-AbCd1234.js", "/index.html"},  // keys match with regard to case
      {"/assets/index-AbCd1234.js/", "/index.html"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(server.resolve(path), key) << path;
}

TEST_F(AssetServerTest, UnknownPathIsAnsweredWithTheIndexAndItsPolicy) {
  AssetResponse sales = server.serve("/sales");
  AssetResponse index = server.serve("/index.html");
  EXPECT_EQ(sales.status, 200);
  EXPECT_EQ(sales.content_type, "text/html");
  EXPECT_EQ(sales.body, index.body);
  EXPECT_NE(sales.body.find("<div id=\"root\">"), std::string::npos);
  EXPECT_FALSE(header(sales, "Content-Security-Policy").empty());
  EXPECT_EQ(header(sales, "Content-Security-Policy"), header(index, "Content-Security-Policy"));
}

TEST_F(AssetServerTest, EveryKindOfFileGetsItsContentTypeAndOnlyHtmlAPolicy) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-AbCd1234.js", "text/javascript"},
      {"/assets/index-EfGh5678.css", "text/css"},
      {"/icons/icon-192.png", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/update-metadata.example.json", "application/json"},
  };
  for (const auto& [path, type] : cases) {
    AssetResponse r = server.serve(path);
    EXPECT_EQ(r.content_type, type) << path;
    EXPECT_EQ(header(r, "Content-Security-Policy").empty(), std::string(type) != "text/html")
        << path;
  }
  EXPECT_EQ(content_type_for("/.htaccess"), "application/octet-stream");
}

TEST_F(AssetServerTest, ServedBytesAreTheFilesDecompressed) {
  std::ifstream in(std::string(CORRALIX_TESTDATA) + "/dist/icons/icon-192.png", std::ios::binary);
  std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(server.serve("/icons/icon-192.png").body, file);
}

// The header names 'self' once in script-src, then exactly one hash per script, each the
// SHA-256 of the bytes that are served for that script.
void expect_policy_hashes_every_script(const EmbeddedFrontend& frontend) {
  AssetServer server(frontend, kPolicy);
  auto sources = script_src(header(server.serve("/index.html"), "Content-Security-Policy"));
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.front(), "'self'");
  EXPECT_EQ(std::count(sources.begin(), sources.end(), "'self'"), 1);
  std::vector<std::string> expected;
  for (const auto& asset : frontend.assets)
    if (asset.path.ends_with(".js"))
      expected.push_back(sha256_source(server.serve(asset.path).body));
  std::vector<std::string> hashes(sources.begin() + 1, sources.end());
  std::sort(hashes.begin(), hashes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(hashes, expected);
}

TEST_F(AssetServerTest, PolicyHashesEveryScriptOfTheFixture) {
  expect_policy_hashes_every_script(frontend);
  EXPECT_EQ(frontend.global_hashes.size(), 2u);
}

TEST(EmbeddedFrontendTest, PolicyHashesEveryScriptOfThePagesBuild) {
  expect_policy_hashes_every_script(embedded_frontend());
}

TEST_F(AssetServerTest, NoFileOutsideTheTableIsEverRead) {
  const auto outside = std::filesystem::temp_directory_path() / "corralix-outside.html";
  std::ofstream(outside) << "secret";
  const std::string index = server.serve("/index.html").body;
  for (const std::string& path :
       {outside.string(), "/../../../../" + outside.string(), std::string("/etc/passwd"),
        std::string("/%2e%2e/%2e%2e/etc/passwd"), std::string("/assets/../../etc/passwd"),
        std::string("//etc/passwd")}) {
    AssetResponse r = server.serve(path);
    EXPECT_EQ(r.key, "/index.html") << path;
    EXPECT_EQ(r.body, index) << path;
  }
  std::filesystem::remove(outside);
}

TEST(HeaderPolicyTest, HashesFollowSelfWhichIsAddedWhenMissing) {
  const CspHash hashes[] = {{CspHash::Kind::Script, "'sha256-A'"},
                            {CspHash::Kind::Script, "'sha256-B'"},
                            {CspHash::Kind::Style, "'sha256-C'"}};
  EXPECT_EQ(header_policy("default-src 'self'; script-src 'self';", hashes, {}),
            "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B'; style-src 'self' "
            "'sha256-C';");
  EXPECT_EQ(header_policy("script-src https://x.test;", std::span(hashes, 1), {}),
            "script-src 'self' https://x.test 'sha256-A';");
  EXPECT_EQ(header_policy("script-src 'self';", {}, {}), "script-src 'self';");
}

}  // namespace
}  // namespace corralix::shell
