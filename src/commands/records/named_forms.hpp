#pragma once
// The host's named JSON builders, readers and key matchers: thin names over the generic forms of
// record_json.hpp, for callers that want one record type's form by name.

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/json/json_value.hpp"
#include "commands/records/births.hpp"
#include "commands/records/health.hpp"
#include "commands/records/inventory.hpp"
#include "commands/records/payroll.hpp"
#include "commands/records/personnel.hpp"
#include "commands/records/record_json.hpp"
#include "commands/records/sales.hpp"
#include "commands/records/settings.hpp"

namespace corralix::records {

// File texts of the data files' roots.
inline std::string serialize_pretty_sales_db(const SalesDB& r) { return to_pretty(r); }
inline std::string serialize_pretty_loans_db(const LoansDB& r) { return to_pretty(r); }
inline std::string serialize_pretty_personnel_db(const PersonnelDB& r) { return to_pretty(r); }
inline std::string serialize_pretty_health_plan(const HealthPlan& r) { return to_pretty(r); }
inline std::string serialize_pretty_births_db(const BirthsDB& r) { return to_pretty(r); }
inline std::string serialize_pretty_inventory_db(const InventoryDB& r) { return to_pretty(r); }
inline std::string serialize_pretty_payroll_db(const PayrollDB& r) { return to_pretty(r); }

// Reply bodies.
inline std::string rates_to_ipc(const Rates& r) { return to_compact(r); }
inline std::string feed_cache_to_ipc(const FeedCache& r) { return to_compact(r); }
inline std::string health_plan_to_ipc(const HealthPlan& r) { return to_compact(r); }
inline std::string feed_config_to_ipc(const FeedConfig& r) { return to_compact(r); }
inline std::string module_config_to_ipc(const ModuleConfig& r) { return to_compact(r); }
inline std::string buyers_to_ipc(const BuyersMap& r) { return to_compact(r); }
inline std::string rates_history_to_ipc(const RatesHistory& r) { return to_compact(r); }

/// The `buyers` argument of `save_buyers`: the first member that fails ends the read.
inline Result<BuyersMap> buyers_map_from_value(const json::JsonValue& v) {
  return from_value<BuyersMap>(v);
}

/// The root of `nomina_pagos.json`.
inline Result<PayrollDB> deserialize_payroll_db(std::string_view text) {
  return parse_text<PayrollDB>(text);
}

// Key matchers: the position of the key among the record's keys, or their number when none.
inline std::size_t match_loan_key(const char* key, std::size_t len) {
  return detail::match_key<Loan>({key, len});
}
inline std::size_t match_sale_key(const char* key, std::size_t len) {
  return detail::match_key<Sale>({key, len});
}
inline std::size_t match_birth_key(const char* key, std::size_t len) {
  return detail::match_key<Birth>({key, len});
}
inline std::size_t match_personnel_key(const char* key, std::size_t len) {
  return detail::match_key<Personnel>({key, len});
}
inline std::size_t match_treatment_key(const char* key, std::size_t len) {
  return detail::match_key<Treatment>({key, len});
}
inline std::size_t match_payroll_payment_key(const char* key, std::size_t len) {
  return detail::match_key<PayrollPayment>({key, len});
}
inline std::size_t match_inventory_movement_key(const char* key, std::size_t len) {
  return detail::match_key<InventoryMovement>({key, len});
}
inline std::size_t match_sheets_sync_config_key(const char* key, std::size_t len) {
  return detail::match_key<GoogleSheetsSyncConfig>({key, len});
}

}  // namespace corralix::records
