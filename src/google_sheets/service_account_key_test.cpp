#include "google_sheets/service_account_key.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "google_sheets/testing/test_credentials.hpp"

namespace corralix::google_sheets {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text_file;

TEST(CredentialsLookup, TriesTheFourPlacesInOrder) {
  // P = root/app/project, B = root/app, E = root/bin.
  struct Case {
    std::vector<std::string> present;  // relative to root
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"app/_KEYSTORE/credentials.json", "app/credentials.json", "bin/credentials.json"},
       "app/_KEYSTORE/credentials.json"},
      {{"app/credentials.json", "bin/_KEYSTORE/credentials.json"}, "app/credentials.json"},
      {{"bin/_KEYSTORE/credentials.json", "bin/credentials.json"},
       "bin/_KEYSTORE/credentials.json"},
      {{"bin/credentials.json"}, "bin/credentials.json"},
      {{}, "bin/credentials.json"},
      // A folder in the key's place counts as found.
      {{"app/credentials.json/"}, "app/credentials.json"},
      // The project folder itself is not searched.
      {{"app/project/credentials.json"}, "bin/credentials.json"},
  };
  for (const auto& c : cases) {
    TempFolder root;
    fs::create_directories(root.path() / "bin");
    for (const auto& item : c.present) {
      if (item.ends_with('/'))
        fs::create_directories(root.path() / item);
      else
        write_text_file(root.path() / item, "{}");
    }
    EXPECT_EQ(find_credentials_file(root.path() / "app" / "project", root.path() / "bin"),
              root.path() / c.expected)
        << c.expected;
  }
}

TEST(CredentialsLookup, ProjectFolderWithoutParentUsesRelativePaths) {
  TempFolder root;
  EXPECT_EQ(find_credentials_file("project", root.path()), root.path() / "credentials.json");
  EXPECT_EQ(find_credentials_file("project", ""), fs::path(".") / "credentials.json");
  EXPECT_EQ(find_credentials_file("/", root.path()), root.path() / "credentials.json");
}

TEST(KeyFileRead, ReportsTheSystemsReason) {
  TempFolder root;
  fs::create_directories(root.path() / "folder");
  write_text_file(root.path() / "latin1.json", "{\"client_email\": \"ni\xF1o\"}");
  write_text_file(root.path() / "good.json", "{\"a\": \"ñ\"}");

  EXPECT_EQ(read_key_file(root.path() / "folder").error, "Is a directory");
  EXPECT_EQ(read_key_file(root.path() / "missing").error, "No such file or directory");
  EXPECT_EQ(read_key_file(root.path() / "latin1.json").error, "stream did not contain valid UTF-8");
  EXPECT_EQ(read_key_file(root.path() / "good.json").text, "{\"a\": \"ñ\"}");
  write_text_file(root.path() / "huge.json", std::string(1024 * 1024 + 1, ' '));
  EXPECT_EQ(read_key_file(root.path() / "huge.json").error, "the file is too large for a key file");
}

TEST(KeyFileRead, APipeInTheKeysPlaceDoesNotHang) {
  TempFolder root;
  ASSERT_EQ(mkfifo((root.path() / "pipe").c_str(), 0600), 0);
  // No writer: the read ends at once with an empty text, which the parser then refuses.
  EXPECT_EQ(read_key_file(root.path() / "pipe").text, "");
}

nlohmann::json full_key() {
  return nlohmann::json::parse(testing::service_account_json(
      "-----BEGIN PRIVATE KEY-----\nSECRETKEYMATERIAL\n-----END PRIVATE KEY-----\n", "a@b.example",
      "https://oauth2.googleapis.com/token"));
}

TEST(KeyFileParse, ReadsTheThreeRequiredValues) {
  const auto parsed = parse_service_account_key(full_key().dump());
  ASSERT_TRUE(parsed.key) << parsed.error;
  EXPECT_EQ(parsed.key->client_email, "a@b.example");
  EXPECT_EQ(parsed.key->token_uri, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(parsed.key->private_key_id, "test-key-1");
  EXPECT_TRUE(parsed.key->private_key.starts_with("-----BEGIN PRIVATE KEY-----"));
}

TEST(KeyFileParse, NamesTheFaultWithoutQuotingTheKey) {
  struct Case {
    std::string text;
    std::string expected;  // whole message, or its start when it ends with "*"
  };
  auto without = [](const char* name) {
    auto key = full_key();
    key.erase(name);
    return key.dump();
  };
  auto with = [](const char* name, nlohmann::json value) {
    auto key = full_key();
    key[name] = std::move(value);
    return key.dump();
  };
  std::string duplicated = full_key().dump();
  duplicated.insert(1, "\"client_email\":\"x@y.example\",");
  // A raw line break inside the key's text is a syntax error right after key material.
  std::string broken = full_key().dump();
  broken.replace(broken.find("\\nSECRET"), 2, "\n");

  const std::vector<Case> cases = {
      {without("private_key"), "missing field `private_key`"},
      {without("client_email"), "missing field `client_email`"},
      {without("token_uri"), "missing field `token_uri`"},
      {with("private_key", 5), "invalid type for field `private_key`: expected a string"},
      {with("project_id", true), "invalid type for field `project_id`: expected a string"},
      {duplicated, "duplicate field `client_email`"},
      {"[1, 2]", "expected a JSON object holding a service-account key"},
      {"", "parse error at line 1, column 1: *"},
      {full_key().dump() + " x", "parse error at line 1, column *"},
      {broken,
       "parse error at line 2, column 0: syntax error while parsing value - invalid "
       "string: control character U+000A (LF) must be escaped to \\u000A or \\n"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_service_account_key(c.text);
    EXPECT_FALSE(parsed.key);
    if (c.expected.ends_with('*'))
      EXPECT_TRUE(parsed.error.starts_with(c.expected.substr(0, c.expected.size() - 1)))
          << parsed.error;
    else
      EXPECT_EQ(parsed.error, c.expected);
    EXPECT_EQ(parsed.error.find("SECRET"), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.find("BEGIN"), std::string::npos) << parsed.error;
  }
}

TEST(KeyFileParse, OptionalValuesMayBeNullOrAbsentAndUnknownKeysAreSkipped) {
  auto key = full_key();
  key["client_id"] = nullptr;
  key.erase("private_key_id");
  key["universe_domain"] = {{"nested", 1}};
  const auto parsed = parse_service_account_key(key.dump(2) + "\n\n");
  ASSERT_TRUE(parsed.key) << parsed.error;
  EXPECT_FALSE(parsed.key->private_key_id);
}

}  // namespace
}  // namespace corralix::google_sheets
