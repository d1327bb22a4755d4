#include "google_sheets/full_sync.hpp"

#include <vector>

#include "google_sheets/service_account_key.hpp"
#include "google_sheets/sheet_writer.hpp"
#include "google_sheets/token_provider.hpp"
#include "google_sheets/unicode_text.hpp"

namespace corralix::google_sheets {

std::optional<std::string> run_full_sync(const SyncRequest& request,
                                         const ExportEnvironment& environment) {
  if (auto refused = check_sheets_sync_config(request)) return refused;
  const std::string spreadsheet_id = trim_unicode_whitespace(request.spreadsheet_id);

  const auto key_path = find_credentials_file(environment.project_dir, environment.executable_dir);
  std::error_code ec;
  if (!std::filesystem::exists(key_path, ec))
    return "Credentials file not found at " + key_path.string();
  const KeyFileText file = read_key_file(key_path);
  if (!file.text) return "Failed to read credentials: " + file.error;
  const ParsedKey parsed = parse_service_account_key(*file.text);
  if (!parsed.key) return "Failed to parse credentials: " + parsed.error;
  auto created = TokenProvider::create(*parsed.key, environment.services);
  if (!created.provider) return "Failed to create authenticator: " + created.error;

  SheetsClient client(*created.provider, environment.services);
  std::vector<std::string> errors;
  for (size_t tab = 0; tab < tab_count; ++tab) {
    const Rows rows = environment.tab_rows(tab);
    if (auto failure = write_sheet_values(client, spreadsheet_id, tab_title(request, tab), rows))
      errors.push_back(std::string(default_tab_titles[tab]) + ": " + *failure);
  }
  if (errors.empty()) return std::nullopt;
  std::string joined;
  for (const auto& error : errors) joined += (joined.empty() ? "" : "; ") + error;
  return joined;
}

}  // namespace corralix::google_sheets
