#pragma once
// Where the export's outside services are and how long it waits for them.

#include <optional>
#include <string>
#include <vector>

namespace corralix::google_sheets {

struct ServiceSettings {
  /// Token addresses that a key file may name; anything else is refused before use.
  std::vector<std::string> token_allow_list;
  /// Base address of the spreadsheet service, without a trailing slash.
  std::string sheets_api_base;
  long connect_timeout_ms = 10'000;
  /// Whole-request limit: the export holds the window while it waits.
  long request_timeout_ms = 30'000;
  /// Extra trusted root certificates (PEM file); empty means the system's roots only.
  std::string ca_file;
};

/// The settings this build was made with (or a test override in test builds).
ServiceSettings service_settings();

/// Splits a ';'-separated list, dropping empty entries and blanks around each.
std::vector<std::string> split_setting_list(const std::string& list);

#ifdef CORRALIX_TEST_SEAMS
/// Test builds only: replaces the settings until called again with nullopt.
void override_service_settings_for_tests(std::optional<ServiceSettings> settings);
#endif

}  // namespace corralix::google_sheets
