#pragma once
// `sync_all_to_sheets`: the export of the seven datasets of the data folder to spreadsheet tabs.

#include <string>

#include "commands/data_files/host_paths.hpp"
#include "commands/records/settings.hpp"
#include "commands/result.hpp"

namespace corralix::google_sheets {

/// Replies "Sincronización completada exitosamente" or the export's error text. Blocks until
/// every request has been answered or has timed out.
Result<std::string> sync_all_to_sheets(const records::GoogleSheetsSyncConfig& config,
                                       const data_files::HostPaths& paths);

}  // namespace corralix::google_sheets
