#pragma once
// One export: settings check, key file, token provider, then the seven tabs in turn.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "google_sheets/service_settings.hpp"
#include "google_sheets/sheets_client.hpp"
#include "google_sheets/sync_request.hpp"

namespace corralix::google_sheets {

/// What an export depends on outside its settings argument.
struct ExportEnvironment {
  std::filesystem::path project_dir;     // the host's project folder setting
  std::filesystem::path executable_dir;  // folder of the running program
  ServiceSettings services;
  /// The header row and one row per record of a tab, loaded when the tab's turn comes.
  std::function<Rows(size_t tab)> tab_rows;
};

/// Nullopt when every tab was written, else the export's error text.
std::optional<std::string> run_full_sync(const SyncRequest& request,
                                         const ExportEnvironment& environment);

}  // namespace corralix::google_sheets
