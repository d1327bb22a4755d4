#pragma once
// Writes one tab's rows from its top-left cell, adding the tab when the spreadsheet lacks it.

#include <optional>
#include <string>

#include "google_sheets/sheets_client.hpp"

namespace corralix::google_sheets {

/// "'" + title + "'!A1"; a quote inside the title is left as it is.
std::string tab_range(const std::string& title);

/// Success (nullopt) or the failure text. At most three requests: write, add tab, write again.
std::optional<std::string> write_sheet_values(SheetsClient& client,
                                              const std::string& spreadsheet_id,
                                              const std::string& title, const Rows& rows);

}  // namespace corralix::google_sheets
