#pragma once
// The two spreadsheet service methods the export uses, sent with the provider's bearer token.

#include <optional>
#include <string>
#include <vector>

#include "google_sheets/service_settings.hpp"
#include "google_sheets/token_provider.hpp"

namespace corralix::google_sheets {

using Rows = std::vector<std::vector<std::string>>;

/// Percent-encodes everything but the unreserved characters, for use as one path segment.
std::string encode_path_segment(std::string_view text);

class SheetsClient {
 public:
  SheetsClient(TokenProvider& tokens, ServiceSettings settings)
      : tokens_(tokens), settings_(std::move(settings)) {}

  /// spreadsheets.values.update with valueInputOption RAW; a failure text or nullopt.
  std::optional<std::string> update_values(const std::string& spreadsheet_id,
                                           const std::string& range, const Rows& rows);

  /// spreadsheets.batchUpdate with one addSheet request carrying only the title.
  std::optional<std::string> add_sheet(const std::string& spreadsheet_id, const std::string& title);

 private:
  std::optional<std::string> send(const std::string& method, const std::string& url,
                                  const std::string& body);

  TokenProvider& tokens_;
  ServiceSettings settings_;
};

}  // namespace corralix::google_sheets
