/*
 * Defines the employee record and the root that lists employees, with the key tables that let the
 * generic JSON code read and write both.
 */
#pragma once
// Employees.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One employee.
struct Personnel {
  // Payroll payments and loans carry this value as personnel_id, so changing it here would leave
  // them pointing at nobody.
  std::string id{};
  std::string nombre{};
  std::string documento{};
  std::string cargo{};
  std::string fecha_inicio{};
  // Empty is distinct from an empty string: the two compare unequal, so code should test for
  // presence before reading the text.
  std::optional<std::string> fecha_salida{};
  // Each currency has an amount and a percentage as independent values; the struct neither derives
  // one from the other nor relates the three currencies.
  double pago_cop_monto{};
  double pago_cop_pct{};
  double pago_usd_monto{};
  double pago_usd_pct{};
  double pago_bs_monto{};
  double pago_bs_pct{};

  friend bool operator==(const Personnel&, const Personnel&) = default;
};
template <>
struct RecordTraits<Personnel> {
  static constexpr std::string_view name = "Personnel";
  static constexpr auto fields =
      std::make_tuple(field("id", &Personnel::id), field("nombre", &Personnel::nombre),
                      field("documento", &Personnel::documento), field("cargo", &Personnel::cargo),
                      field("fecha_inicio", &Personnel::fecha_inicio),
                      field("fecha_salida", &Personnel::fecha_salida),
                      field("pago_cop_monto", &Personnel::pago_cop_monto),
                      field("pago_cop_pct", &Personnel::pago_cop_pct),
                      field("pago_usd_monto", &Personnel::pago_usd_monto),
                      field("pago_usd_pct", &Personnel::pago_usd_pct),
                      field("pago_bs_monto", &Personnel::pago_bs_monto),
                      field("pago_bs_pct", &Personnel::pago_bs_pct));
};

/// Root of the personnel file.
struct PersonnelDB {
  std::vector<Personnel> personal{};

  friend bool operator==(const PersonnelDB&, const PersonnelDB&) = default;
};
template <>
struct RecordTraits<PersonnelDB> {
  static constexpr std::string_view name = "PersonnelDB";
  // The key is personal, not the type's name, and existing files depend on that spelling.
  static constexpr auto fields = std::make_tuple(field("personal", &PersonnelDB::personal));
};

}  // namespace corralix::records
