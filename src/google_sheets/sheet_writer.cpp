#include "google_sheets/sheet_writer.hpp"

namespace corralix::google_sheets {

std::string tab_range(const std::string& title) { return "'" + title + "'!A1"; }

std::optional<std::string> write_sheet_values(SheetsClient& client,
                                              const std::string& spreadsheet_id,
                                              const std::string& title, const Rows& rows) {
  if (rows.empty()) return std::nullopt;
  const std::string range = tab_range(title);
  auto failure = client.update_values(spreadsheet_id, range, rows);
  if (!failure) return std::nullopt;
  // The service reports a missing tab as a range it cannot parse (status 400).
  const bool missing_tab = failure->find("Unable to parse range") != std::string::npos ||
                           failure->find("400") != std::string::npos;
  if (!missing_tab) return "Failed to write to sheet " + title + ": " + *failure;
  if (auto add_failure = client.add_sheet(spreadsheet_id, title))
    return "Failed to create sheet " + title + ": " + *add_failure;
  if (auto second_failure = client.update_values(spreadsheet_id, range, rows))
    return "Failed to write to sheet " + title + ": " + *second_failure;
  return std::nullopt;
}

}  // namespace corralix::google_sheets
