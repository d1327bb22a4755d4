#include "google_sheets/full_sync.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "google_sheets/sheet_writer.hpp"
#include "google_sheets/testing/fake_services.hpp"

namespace corralix::google_sheets {
namespace {

namespace fs = std::filesystem;
using testing::FakeServices;
using testing::write_text_file;

SyncRequest enabled_request() {
  SyncRequest request;
  request.enabled = true;
  request.spreadsheet_id = std::string(" \t") + testing::test_spreadsheet_id + "\u00A0";
  for (size_t tab = 0; tab < tab_count; ++tab) request.tab_titles[tab] = default_tab_titles[tab];
  return request;
}

// Each tab's rows name the tab, so the bodies show which rows went where.
Rows rows_of(size_t tab) {
  return {{"HEADER " + std::to_string(tab)}, {"row", "of", std::to_string(tab)}};
}

struct ExportSetup {
  ExportSetup() {
    // P = folder/app/project, E = folder/bin; the key lies in B's _KEYSTORE.
    environment.project_dir = fakes.folder.path() / "app" / "project";
    environment.executable_dir = fakes.folder.path() / "bin";
    environment.services = fakes.settings();
    environment.tab_rows = [this](size_t tab) {
      loaded.push_back(tab);
      return rows_of(tab);
    };
    key_path = fakes.folder.path() / "app" / "_KEYSTORE" / "credentials.json";
    write_text_file(key_path, fakes.key_json());
  }
  std::string range_target(const std::string& title) const {
    return "/v4/spreadsheets/" + std::string(testing::test_spreadsheet_id) + "/values/" +
           encode_path_segment(tab_range(title)) + "?valueInputOption=RAW";
  }

  FakeServices fakes;
  ExportEnvironment environment;
  fs::path key_path;
  std::vector<size_t> loaded;
};

TEST(FullSync, WritesTheSevenTabsInOrderWithOneToken) {
  ExportSetup setup;
  for (const char* title : default_tab_titles) setup.fakes.sheets.add_tab(title);
  EXPECT_EQ(run_full_sync(enabled_request(), setup.environment), std::nullopt);

  const auto requests = setup.fakes.sheets.requests();
  ASSERT_EQ(requests.size(), tab_count);
  for (size_t tab = 0; tab < tab_count; ++tab) {
    const std::string title = default_tab_titles[tab];
    EXPECT_EQ(requests[tab].method, "PUT");
    EXPECT_EQ(requests[tab].target, setup.range_target(title));
    EXPECT_EQ(requests[tab].body, R"({"majorDimension":"ROWS","range":"')" + title +
                                      R"('!A1","values":[["HEADER )" + std::to_string(tab) +
                                      R"("],["row","of",")" + std::to_string(tab) + R"("]]})");
  }
  EXPECT_EQ(setup.fakes.token.requests(), 1);
  EXPECT_EQ(setup.loaded, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(FullSync, ConfiguredTitlesAreTrimmedAndBlankOnesFallBackToTheDefault) {
  ExportSetup setup;
  auto request = enabled_request();
  request.tab_titles[0] = "  Ventas 2024 ";
  request.tab_titles[1] = " \u3000 ";
  EXPECT_EQ(run_full_sync(request, setup.environment), std::nullopt);
  const auto requests = setup.fakes.sheets.requests();
  // Every tab is missing: write, add, write again.
  ASSERT_EQ(requests.size(), 3 * tab_count);
  EXPECT_EQ(requests[0].target, setup.range_target("Ventas 2024"));
  EXPECT_EQ(requests[3].target, setup.range_target("Personal"));
  EXPECT_TRUE(setup.fakes.sheets.tabs().contains("Ventas 2024"));
}

TEST(FullSync, FailingTabsAreJoinedInTabOrderUnderTheirDefaultTitles) {
  ExportSetup setup;
  auto request = enabled_request();
  request.tab_titles[0] = "Mis ventas";
  for (const char* title : default_tab_titles) setup.fakes.sheets.add_tab(title);
  setup.fakes.sheets.add_tab("Mis ventas");
  setup.fakes.sheets.fail_tab("Mis ventas", 403, "The caller does not have permission");
  setup.fakes.sheets.fail_tab("Préstamos", 500, "Internal error encountered.");
  EXPECT_EQ(run_full_sync(request, setup.environment),
            "Finanzas: Failed to write to sheet Mis ventas: HTTP 403: The caller does not have "
            "permission; Préstamos: Failed to write to sheet Préstamos: HTTP 500: Internal error "
            "encountered.");
  // The tabs between were written.
  EXPECT_EQ(setup.fakes.sheets.requests().size(), tab_count);
}

TEST(FullSync, AFailedTokenRequestFailsEveryTabWithoutRetrying) {
  ExportSetup setup;
  for (const char* title : default_tab_titles) setup.fakes.sheets.add_tab(title);
  setup.fakes.token.force_reply(401, R"({"error":"unauthorized_client"})");
  const auto error = run_full_sync(enabled_request(), setup.environment);
  ASSERT_TRUE(error);
  std::string expected;
  for (const char* title : default_tab_titles)
    expected += (expected.empty() ? "" : "; ") + std::string(title) +
                ": Failed to write to sheet " + title +
                ": token request failed: HTTP 401: unauthorized_client";
  EXPECT_EQ(*error, expected);
  EXPECT_EQ(setup.fakes.token.requests(), 1);
  EXPECT_TRUE(setup.fakes.sheets.requests().empty());
}

TEST(FullSync, SettingsAndKeyProblemsEndTheExportBeforeAnyRequest) {
  struct Case {
    std::function<void(ExportSetup&, SyncRequest&)> arrange;
    std::string expected;  // whole text, or its start when it ends with "*"
  };
  const auto key_with = [](ExportSetup& s, const std::string& text) {
    write_text_file(s.key_path, text);
  };
  const std::vector<Case> cases = {
      {[](ExportSetup&, SyncRequest& r) { r.enabled = false; },
       "La integración con Google Sheets está desactivada para este usuario."},
      {[](ExportSetup&, SyncRequest& r) { r.spreadsheet_id = " \t\u2028"; },
       "No hay Spreadsheet ID configurado para este usuario."},
      {[](ExportSetup& s, SyncRequest&) { fs::remove(s.key_path); },
       "Credentials file not found at *"},
      {[](ExportSetup& s, SyncRequest&) {
         fs::remove(s.key_path);
         fs::create_directories(s.key_path);
       },
       "Failed to read credentials: Is a directory"},
      {[&](ExportSetup& s, SyncRequest&) { key_with(s, "{\"private_key\": \"\xE9\"}"); },
       "Failed to read credentials: stream did not contain valid UTF-8"},
      {[&](ExportSetup& s, SyncRequest&) {
         auto key = nlohmann::json::parse(s.fakes.key_json());
         key.erase("private_key");
         key_with(s, key.dump());
       },
       "Failed to parse credentials: missing field `private_key` at line 1 column *"},
      {[&](ExportSetup& s, SyncRequest&) {
         auto key = nlohmann::json::parse(s.fakes.key_json());
         key["private_key"] = "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----";
         key_with(s, key.dump());
       },
       "Failed to create authenticator: the private key is not an unencrypted RSA private key "
       "in PEM form"},
      {[&](ExportSetup& s, SyncRequest&) {
         auto key = nlohmann::json::parse(s.fakes.key_json());
         key["token_uri"] = "https://attacker.example/token";
         key_with(s, key.dump());
       },
       "Failed to create authenticator: the token address https://attacker.example/token is not "
       "on the list of allowed token addresses"},
  };
  for (const auto& c : cases) {
    ExportSetup setup;
    auto request = enabled_request();
    c.arrange(setup, request);
    const auto error = run_full_sync(request, setup.environment);
    ASSERT_TRUE(error) << c.expected;
    if (c.expected.ends_with('*'))
      EXPECT_TRUE(error->starts_with(c.expected.substr(0, c.expected.size() - 1))) << *error;
    else
      EXPECT_EQ(*error, c.expected);
    EXPECT_EQ(error->find("PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(setup.fakes.token.requests(), 0) << c.expected;
    EXPECT_TRUE(setup.fakes.sheets.requests().empty()) << c.expected;
    EXPECT_TRUE(setup.loaded.empty()) << c.expected;
  }
}

TEST(FullSync, NoKeyAnywhereNamesThePathBesideTheProgram) {
  ExportSetup setup;
  fs::remove(setup.key_path);
  EXPECT_EQ(run_full_sync(enabled_request(), setup.environment),
            "Credentials file not found at " +
                (setup.environment.executable_dir / "credentials.json").string());
}

}  // namespace
}  // namespace corralix::google_sheets
