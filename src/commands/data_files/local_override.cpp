/*
 * Replaces the content of seven data files with the lists handed over, without reading what was
 * there. Each file is written atomically but the set is not, so a failure midway leaves new files
 * beside old ones.
 */
#include "commands/data_files/local_override.hpp"

#include <cstdio>

#include "commands/data_files/file_io.hpp"

namespace corralix::data_files {

using namespace records;

Result<std::string> override_local_data(const HostPaths& paths, const LocalData& data) {
  std::printf("Overriding local data with %zu sales, %zu personnel, %zu treatments...\n",
              data.sales.size(), data.personnel.size(), data.treatments.size());
  std::fflush(stdout);
  auto folder = ensure_data_dir(paths);
  if (!folder) return Result<std::string>::failure(folder.error());
  // The texts are all built before the first write, so writing starts only once every list is
  // serialized. The array order is the write order.
  const std::pair<const char*, std::string> files[] = {
      // The sales go to the file that `load_sales` and the spreadsheet export read.
      {"ventas_leche.json", to_pretty(SalesDB{data.sales})},
      {"personal.json", to_pretty(PersonnelDB{data.personnel})},
      {"plan_sanitario.json", to_pretty(HealthPlan{data.treatments})},
      {"inventario_movimientos.json", to_pretty(InventoryDB{data.inventory})},
      {"inventario_nacimientos.json", to_pretty(BirthsDB{data.births})},
      {"nomina_pagos.json", to_pretty(PayrollDB{data.payroll})},
      {"nomina_prestamos.json", to_pretty(LoansDB{data.loans})},
  };
  for (const auto& [name, text] : files) {
    auto written = write_file_atomic(*folder / name, text);
    if (!written) return Result<std::string>::failure(written.error());
  }
  return std::string("Local cache updated successfully");
}

}  // namespace corralix::data_files
