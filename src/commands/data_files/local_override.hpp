#pragma once
// `override_local_data`: the seven list files replaced at once before a spreadsheet export.

#include <string>
#include <vector>

#include "commands/data_files/list_files.hpp"

namespace corralix::data_files {

struct LocalData {
  std::vector<Sale> sales;
  std::vector<Personnel> personnel;
  std::vector<Treatment> treatments;
  std::vector<InventoryMovement> inventory;
  std::vector<Birth> births;
  std::vector<PayrollPayment> payroll;
  std::vector<Loan> loans;
};

/// Writes the seven files in a fixed order; a failure stops at the file concerned (those before
/// it stay written) and is the bare system or writer text. Replies "Local cache updated
/// successfully".
Result<std::string> override_local_data(const HostPaths& paths, const LocalData& data);

}  // namespace corralix::data_files
