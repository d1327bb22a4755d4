#pragma once
// The seven tabs' header rows and how each record becomes one row of text cells.

#include <vector>

#include "commands/records/births.hpp"
#include "commands/records/health.hpp"
#include "commands/records/inventory.hpp"
#include "commands/records/payroll.hpp"
#include "commands/records/personnel.hpp"
#include "commands/records/sales.hpp"
#include "google_sheets/sheets_client.hpp"

namespace corralix::google_sheets {

Rows sales_rows(const std::vector<records::Sale>& sales);
Rows personnel_rows(const std::vector<records::Personnel>& personnel);
Rows treatment_rows(const std::vector<records::Treatment>& treatments);
Rows inventory_rows(const std::vector<records::InventoryMovement>& movements);
Rows birth_rows(const std::vector<records::Birth>& births);
/// The employee columns come from the first employee whose id matches byte for byte.
Rows payroll_rows(const std::vector<records::PayrollPayment>& payments,
                  const std::vector<records::Personnel>& personnel);
Rows loan_rows(const std::vector<records::Loan>& loans,
               const std::vector<records::Personnel>& personnel);

}  // namespace corralix::google_sheets
