/*
 * Defines a treatment record and the plan that lists them, with a key table for each that drives
 * the generic JSON conversion.
 */
#pragma once
// The health plan: treatments applied to lots.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One application of a treatment to a lot.
struct Treatment {
  std::string id{};
  std::string fecha_aplicacion{};
  // A whole number in 32 bits; fractions cannot be held.
  std::int32_t cantidad{};
  std::string lote{};
  std::string tipo{};
  std::string medicamento{};
  std::int32_t dias_reaplicacion{};
  // Stored as text beside the application date and the day count. Nothing in this struct derives
  // it, so code that changes either must update it too.
  std::string fecha_proxima{};
  bool validacion{};

  friend bool operator==(const Treatment&, const Treatment&) = default;
};
template <>
struct RecordTraits<Treatment> {
  static constexpr std::string_view name = "Treatment";
  static constexpr auto fields = std::make_tuple(
      field("id", &Treatment::id), field("fecha_aplicacion", &Treatment::fecha_aplicacion),
      field("cantidad", &Treatment::cantidad), field("lote", &Treatment::lote),
      field("tipo", &Treatment::tipo), field("medicamento", &Treatment::medicamento),
      field("dias_reaplicacion", &Treatment::dias_reaplicacion),
      field("fecha_proxima", &Treatment::fecha_proxima),
      field("validacion", &Treatment::validacion));
};

/// Root of the health-plan file and the reply of `load_treatments`.
struct HealthPlan {
  std::vector<Treatment> tratamientos{};

  friend bool operator==(const HealthPlan&, const HealthPlan&) = default;
};
template <>
struct RecordTraits<HealthPlan> {
  static constexpr std::string_view name = "HealthPlan";
  // The same key serves the pretty file text and the compact reply, so renaming it changes both
  // the stored file and what callers receive.
  static constexpr auto fields = std::make_tuple(field("tratamientos", &HealthPlan::tratamientos));
};

}  // namespace corralix::records
