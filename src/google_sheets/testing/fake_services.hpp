#pragma once
// Both fakes on 127.0.0.1 with a trusted loopback certificate, a key file for the test key,
// and the settings that point the export at them.

#include <string>

#include "google_sheets/service_settings.hpp"
#include "google_sheets/testing/fake_sheets_service.hpp"
#include "google_sheets/testing/fake_token_server.hpp"
#include "google_sheets/testing/test_credentials.hpp"

namespace corralix::google_sheets::testing {

inline constexpr const char* test_client_email = "exporter@corralix-test.iam.example";
inline constexpr const char* test_spreadsheet_id = "1AbC-sheet_ID";

struct FakeServices {
  explicit FakeServices(std::string spreadsheet_id = test_spreadsheet_id)
      : tls(write_loopback_tls_files(folder.path())),
        token(tls.certificate, tls.private_key, shared_test_key().public_pem, test_client_email),
        sheets(tls.certificate, tls.private_key, std::move(spreadsheet_id),
               FakeTokenServer::token_name(1)) {}

  ServiceSettings settings() const {
    ServiceSettings s;
    s.token_allow_list = {token.url()};
    s.sheets_api_base = sheets.base_url();
    s.ca_file = tls.certificate.string();
    s.connect_timeout_ms = 2000;
    s.request_timeout_ms = 5000;
    return s;
  }

  /// The key file's JSON for the shared test key, naming the fake token server.
  std::string key_json() const {
    return service_account_json(shared_test_key().private_pem, test_client_email, token.url());
  }

  TempFolder folder;
  TlsFiles tls;
  FakeTokenServer token;
  FakeSheetsService sheets;
};

}  // namespace corralix::google_sheets::testing
