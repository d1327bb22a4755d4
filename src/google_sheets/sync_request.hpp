#pragma once
// The export's settings as the export reads them, and the checks made before anything else.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "commands/records/settings.hpp"

namespace corralix::google_sheets {

inline constexpr size_t tab_count = 7;

/// Tab order of the export, and each tab's title when its setting is blank.
inline constexpr std::array<const char*, tab_count> default_tab_titles = {
    "Finanzas", "Personal", "Plan Sanitario", "Inventario", "Nacimientos", "Nómina", "Préstamos"};

struct SyncRequest {
  bool enabled = false;
  std::string spreadsheet_id;
  std::array<std::string, tab_count> tab_titles;  // in tab order, as configured
};

/// The export's view of the page's settings record.
SyncRequest sync_request_from(const records::GoogleSheetsSyncConfig& config);

/// The settings check: a Spanish text when the export may not run.
std::optional<std::string> check_sheets_sync_config(const SyncRequest& request);

/// The configured title trimmed of Unicode white space, or the tab's default when empty.
std::string tab_title(const SyncRequest& request, size_t tab);

}  // namespace corralix::google_sheets
