#include "google_sheets/sync.hpp"

namespace corralix::google_sheets {

Result<std::string> sync_all_to_sheets(const records::GoogleSheetsSyncConfig&,
                                       const data_files::HostPaths&) {
  return Result<std::string>::failure("Google Sheets export is not available in this build");
}

}  // namespace corralix::google_sheets
