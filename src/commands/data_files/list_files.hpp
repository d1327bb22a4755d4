#pragma once
// The seven list files of the data folder: loads, the sales replace, upserts and deletes by id,
// and the health-plan file with its legacy copy.

#include <string>
#include <string_view>
#include <vector>

#include "commands/data_files/host_paths.hpp"
#include "commands/records/births.hpp"
#include "commands/records/health.hpp"
#include "commands/records/inventory.hpp"
#include "commands/records/payroll.hpp"
#include "commands/records/personnel.hpp"
#include "commands/records/sales.hpp"
#include "commands/result.hpp"

namespace corralix::data_files {

using records::Birth;
using records::HealthPlan;
using records::InventoryMovement;
using records::Loan;
using records::PayrollPayment;
using records::Personnel;
using records::Sale;
using records::Treatment;

// Loads: a missing file is an empty list; nothing is created.
Result<std::vector<Sale>> load_sales(const HostPaths& paths);
Result<std::vector<Birth>> load_births(const HostPaths& paths);
Result<std::vector<InventoryMovement>> load_inventory_movements(const HostPaths& paths);
Result<std::vector<Personnel>> load_personnel(const HostPaths& paths);
Result<std::vector<PayrollPayment>> load_payroll(const HostPaths& paths);
Result<std::vector<Loan>> load_loans(const HostPaths& paths);

/// Replaces the sales file with the list.
Status save_sales(const HostPaths& paths, const std::vector<Sale>& sales);

// Upserts: the first record with the same id is replaced, else the record is appended.
Status save_birth(const HostPaths& paths, const Birth& birth);
Status save_inventory_movement(const HostPaths& paths, const InventoryMovement& movement);
Status save_personnel(const HostPaths& paths, const Personnel& person);
Status save_payroll(const HostPaths& paths, const PayrollPayment& payment);
Status save_loan(const HostPaths& paths, const Loan& loan);

// Deletes: every record with the id goes; the file is written even when none matched.
Status delete_birth(const HostPaths& paths, std::string_view id);
Status delete_inventory_movement(const HostPaths& paths, std::string_view id);
Status delete_personnel(const HostPaths& paths, std::string_view id);
Status delete_payroll(const HostPaths& paths, std::string_view id);
Status delete_loan(const HostPaths& paths, std::string_view id);

/// The health plan, copied first from the legacy location when the file is missing. Creates the
/// data folder. Progress lines go to standard output.
Result<HealthPlan> load_treatments(const HostPaths& paths);
Status save_treatment(const HostPaths& paths, const Treatment& treatment);
/// A missing plan file is left missing.
Status delete_treatment(const HostPaths& paths, std::string_view id);

}  // namespace corralix::data_files
