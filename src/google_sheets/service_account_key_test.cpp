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

TEST(KeyFileParse, NamesTheFaultWithItsLineAndColumnWithoutQuotingTheKey) {
  // One key a line, as the file is issued: the faults below fall on known lines.
  auto lines = [](nlohmann::json key) {
    std::string text = "{\n";
    bool first = true;
    for (const auto& [name, value] : key.items()) {
      text += (first ? "  " : ",\n  ") + nlohmann::json(name).dump() + ": " + value.dump();
      first = false;
    }
    return text + "\n}";
  };
  auto without = [&](const char* name) {
    auto key = full_key();
    key.erase(name);
    return lines(key);
  };
  auto with = [&](const char* name, nlohmann::json value) {
    auto key = full_key();
    key[name] = std::move(value);
    return lines(key);
  };
  std::string duplicated = lines(full_key());
  duplicated.insert(2, "  \"client_email\": \"x@y.example\",\n");
  // A raw line break inside the key's text is a syntax error right after key material.
  std::string broken = lines(full_key());
  broken.replace(broken.find("\\nSECRET"), 2, "\n");
  // The keys come sorted, one a line after "{": private_key is on line 5, project_id on line 7,
  // the closing "}" on line 10 (line 9 when a key is left out).

  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {without("private_key"), "missing field `private_key` at line 9 column 1"},
      {without("client_email"), "missing field `client_email` at line 9 column 1"},
      {without("token_uri"), "missing field `token_uri` at line 9 column 1"},
      {with("private_key", 5), "invalid type: integer `5`, expected a string at line 5 column 18"},
      {with("project_id", true),
       "invalid type: boolean `true`, expected a string at line 7 column 20"},
      {duplicated, "duplicate field `client_email` at line 4 column 16"},
      {"[1, 2]", "invalid type: integer `1`, expected a string at line 1 column 2"},
      {"\"-----BEGIN PRIVATE KEY-----\\nSECRET\"",
       "invalid type: string, expected struct ServiceAccountKey at line 1 column 37"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {lines(full_key()) + " x", "trailing characters at line 10 column 3"},
      {broken,
       "control character (\\u0000-\\u001F) found while parsing a string at line 6 "
       "column 0"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_service_account_key(c.text);
    EXPECT_FALSE(parsed.key);
    EXPECT_EQ(parsed.error, c.expected) << c.text;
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
