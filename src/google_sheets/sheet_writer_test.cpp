#include "google_sheets/sheet_writer.hpp"

#include <gtest/gtest.h>

#include "google_sheets/testing/fake_services.hpp"

namespace corralix::google_sheets {
namespace {

using testing::FakeServices;
using testing::RecordedRequest;

struct WriterSetup {
  explicit WriterSetup(std::string spreadsheet_id = testing::test_spreadsheet_id)
      : fakes(std::move(spreadsheet_id)),
        created(TokenProvider::create({testing::shared_test_key().private_pem,
                                       testing::test_client_email,
                                       fakes.token.url(),
                                       {}},
                                      fakes.settings())),
        client(*created.provider, fakes.settings()) {}
  FakeServices fakes;
  TokenProvider::Created created;
  SheetsClient client;
};

const Rows sample_rows = {{"FECHA", "CANTIDAD"}, {"01/02/2024", "=1+1"}, {"x"}};
const std::string sample_body =
    R"({"majorDimension":"ROWS","range":"'Inventario'!A1","values":[["FECHA","CANTIDAD"],)"
    R"(["01/02/2024","=1+1"],["x"]]})";

TEST(SheetWriter, EmptyRowsSendNothing) {
  WriterSetup setup;
  EXPECT_EQ(write_sheet_values(setup.client, testing::test_spreadsheet_id, "Nueva", {}),
            std::nullopt);
  EXPECT_TRUE(setup.fakes.sheets.requests().empty());
  EXPECT_EQ(setup.fakes.token.requests(), 0);
}

TEST(SheetWriter, AnExistingTabGetsOneRawWriteOfTheRowsAsTheyAre) {
  WriterSetup setup;
  setup.fakes.sheets.add_tab("Inventario");
  EXPECT_EQ(
      write_sheet_values(setup.client, testing::test_spreadsheet_id, "Inventario", sample_rows),
      std::nullopt);
  const auto requests = setup.fakes.sheets.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PUT");
  EXPECT_EQ(requests[0].target,
            "/v4/spreadsheets/1AbC-sheet_ID/values/%27Inventario%27%21A1?valueInputOption=RAW");
  EXPECT_EQ(requests[0].authorization, "Bearer token-1");
  EXPECT_EQ(requests[0].body, sample_body);
}

TEST(SheetWriter, AMissingTabIsAddedAndWrittenOnceMore) {
  WriterSetup setup;
  EXPECT_EQ(
      write_sheet_values(setup.client, testing::test_spreadsheet_id, "Inventario", sample_rows),
      std::nullopt);
  const auto requests = setup.fakes.sheets.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "PUT");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/v4/spreadsheets/1AbC-sheet_ID:batchUpdate");
  EXPECT_EQ(requests[1].body,
            R"({"requests":[{"addSheet":{"properties":{"title":"Inventario"}}}]})");
  EXPECT_EQ(requests[2].target, requests[0].target);
  EXPECT_EQ(requests[2].body, sample_body);
  EXPECT_EQ(setup.fakes.sheets.tabs(), std::set<std::string>{"Inventario"});
  EXPECT_EQ(setup.fakes.token.requests(), 1);
}

TEST(SheetWriter, FailuresNameTheTabAndTheServicesReason) {
  struct Case {
    int status;
    std::string message;
    bool tab_exists;
    std::string expected;
    size_t requests;
  };
  const std::vector<Case> cases = {
      {403, "The caller does not have permission", true,
       "Failed to write to sheet Hoja: HTTP 403: The caller does not have permission", 1},
      // A 400 for another reason leads to the add-tab request, which the existing tab refuses.
      {400, "Invalid values[1][0]", true,
       "Failed to create sheet Hoja: HTTP 400: Invalid requests[0].addSheet: A sheet with the "
       "name \"Hoja\" already exists. Please enter another name.",
       2},
      // A reply that repeats the bearer token never passes it on.
      {401, "token token-1 expired\r\nX: y", true,
       "Failed to write to sheet Hoja: HTTP 401: token [redacted] expired  X: y", 1},
      // The tab is added, but the second write is refused as well.
      {400, "Unable to parse range: 'Hoja'!A1", false,
       "Failed to write to sheet Hoja: HTTP 400: Unable to parse range: 'Hoja'!A1", 3},
  };
  for (const auto& c : cases) {
    WriterSetup setup;
    if (c.tab_exists) setup.fakes.sheets.add_tab("Hoja");
    setup.fakes.sheets.fail_tab("Hoja", c.status, c.message);
    EXPECT_EQ(write_sheet_values(setup.client, testing::test_spreadsheet_id, "Hoja", sample_rows),
              c.expected);
    EXPECT_EQ(setup.fakes.sheets.requests().size(), c.requests) << c.expected;
  }
}

TEST(SheetWriter, HostileIdsAndTitlesStayInsideTheirPathSegments) {
  const std::string id = "../a/b?c=d#e'f";
  const std::string title = "Nó'mi/na ?#%";
  WriterSetup setup(id);
  EXPECT_EQ(write_sheet_values(setup.client, id, title, {{"a"}}), std::nullopt);
  const auto requests = setup.fakes.sheets.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target,
            "/v4/spreadsheets/..%2Fa%2Fb%3Fc%3Dd%23e%27f/values/"
            "%27N%C3%B3%27mi%2Fna%20%3F%23%25%27%21A1?valueInputOption=RAW");
  EXPECT_EQ(requests[1].target, "/v4/spreadsheets/..%2Fa%2Fb%3Fc%3Dd%23e%27f:batchUpdate");
  EXPECT_EQ(setup.fakes.sheets.tabs(), std::set<std::string>{title});
}

TEST(SheetWriter, AnUnreachableServiceIsAClearFailure) {
  WriterSetup setup;
  auto settings = setup.fakes.settings();
  settings.sheets_api_base = "https://127.0.0.1:1";
  SheetsClient nowhere(*setup.created.provider, settings);
  EXPECT_EQ(write_sheet_values(nowhere, testing::test_spreadsheet_id, "Hoja", {{"a"}}),
            "Failed to write to sheet Hoja: Couldn't connect to server");
}

TEST(SheetWriter, ASlowServiceEndsInATimeOut) {
  WriterSetup setup;
  setup.fakes.sheets.add_tab("Hoja");
  setup.fakes.sheets.delay_replies(std::chrono::milliseconds(1500));
  auto settings = setup.fakes.settings();
  settings.request_timeout_ms = 300;
  SheetsClient impatient(*setup.created.provider, settings);
  EXPECT_EQ(write_sheet_values(impatient, testing::test_spreadsheet_id, "Hoja", {{"a"}}),
            "Failed to write to sheet Hoja: Timeout was reached");
}

}  // namespace
}  // namespace corralix::google_sheets
