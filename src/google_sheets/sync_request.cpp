/*
 * Converts the stored settings into the export's own form, checks that the export may run, and
 * settles each tab's title.
 */
#include "google_sheets/sync_request.hpp"

#include "google_sheets/unicode_text.hpp"

namespace corralix::google_sheets {

SyncRequest sync_request_from(const records::GoogleSheetsSyncConfig& config) {
  // The seven titles are listed in tab order, because `tab_title` pairs them with the defaults by
  // index.
  return {
      config.enabled,
      config.spreadsheetId,
      {config.sheetFinanzas, config.sheetPersonal, config.sheetSanitario, config.sheetInventario,
       config.sheetNacimientos, config.sheetNomina, config.sheetPrestamos}};
}

std::optional<std::string> check_sheets_sync_config(const SyncRequest& request) {
  if (!request.enabled)
    return std::string("La integración con Google Sheets está desactivada para este usuario.");
  // An id made up of white space counts as missing.
  if (trim_unicode_whitespace(request.spreadsheet_id).empty())
    return std::string("No hay Spreadsheet ID configurado para este usuario.");
  return std::nullopt;
}

std::string tab_title(const SyncRequest& request, size_t tab) {
  // `at` throws `std::out_of_range` for a tab number of 7 or more.
  std::string title = trim_unicode_whitespace(request.tab_titles.at(tab));
  return title.empty() ? std::string(default_tab_titles.at(tab)) : title;
}

}  // namespace corralix::google_sheets
