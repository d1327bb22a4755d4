/*
 * Runs the export from the stored settings and the JSON data files, and reports the outcome as a
 * success text or an error. `sync_all_to_sheets` gathers the project folder, the executable's
 * folder, the service settings and a row source, then passes them to `run_full_sync`. The row
 * source loads a tab's data files when it is called with that tab's number, so nothing is read
 * from them while the environment is being built.
 */
#include "google_sheets/sync.hpp"

#include <iostream>

#include "commands/data_files/list_files.hpp"
#include "google_sheets/full_sync.hpp"
#include "google_sheets/service_settings.hpp"
#include "google_sheets/tab_layout.hpp"

namespace corralix::google_sheets {

namespace fs = std::filesystem;

namespace {

fs::path executable_folder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Falls back to the current folder when the link cannot be read or has no usable parent. A link
  // to /opt/app/bin gives /opt/app.
  if (ec || !exe.has_parent_path() || exe.parent_path().empty()) return ".";
  return exe.parent_path();
}

// A loader that fails leaves its tab with the header row alone.
template <class T>
std::vector<T> or_empty(Result<std::vector<T>> loaded) {
  return loaded ? std::move(*loaded) : std::vector<T>{};
}

std::function<Rows(size_t)> rows_from_data_files(const data_files::HostPaths& paths) {
  // The lambda holds its own copy of `paths`, so it stays usable after this function returns. The
  // case numbers must follow the order of `default_tab_titles`, or rows would land under another
  // tab's title.
  return [paths](size_t tab) -> Rows {
    using namespace data_files;
    switch (tab) {
      case 0:
        return sales_rows(or_empty(load_sales(paths)));
      case 1:
        return personnel_rows(or_empty(load_personnel(paths)));
      case 2: {
        auto plan = load_treatments(paths);
        return treatment_rows(plan ? plan->tratamientos : std::vector<records::Treatment>{});
      }
      case 3:
        return inventory_rows(or_empty(load_inventory_movements(paths)));
      case 4:
        return birth_rows(or_empty(load_births(paths)));
      case 5: {
        // Payments store an employee id, so the personnel list is loaded too. If that load fails,
        // the rows are still built, with ids in place of names.
        auto payments = or_empty(load_payroll(paths));
        return payroll_rows(payments, or_empty(load_personnel(paths)));
      }
      default: {
        auto loans = or_empty(load_loans(paths));
        return loan_rows(loans, or_empty(load_personnel(paths)));
      }
    }
  };
}

}  // namespace

Result<std::string> sync_all_to_sheets(const records::GoogleSheetsSyncConfig& config,
                                       const data_files::HostPaths& paths) {
  std::cout << "Starting full sync to Google Sheets..." << std::endl;
  const ExportEnvironment environment{paths.project_dir, executable_folder(), service_settings(),
                                      rows_from_data_files(paths)};
  if (auto error = run_full_sync(sync_request_from(config), environment))
    return Result<std::string>::failure(std::move(*error));
  return std::string("Sincronización completada exitosamente");
}

}  // namespace corralix::google_sheets
