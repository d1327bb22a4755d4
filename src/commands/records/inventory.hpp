/*
 * Defines a herd movement and the root that lists them, each paired with the key table used by the
 * generic JSON conversion.
 */
#pragma once
// Herd inventory movements.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One movement of the herd inventory.
struct InventoryMovement {
  std::string id{};
  std::string date{};
  // Signed, and the struct does not tie its sign to the action, so code that totals movements has
  // to look at both.
  std::int32_t quantity{};
  std::string lote{};
  std::string owner{};
  std::string action{};
  std::string observation{};
  std::optional<double> weight{};

  // Compares every member, including the id, so two movements with the same content but different
  // ids are unequal.
  friend bool operator==(const InventoryMovement&, const InventoryMovement&) = default;
};
// Keys are the literal strings given here, so renaming a C++ member alone leaves the stored form
// unchanged.
template <>
struct RecordTraits<InventoryMovement> {
  static constexpr std::string_view name = "InventoryMovement";
  static constexpr auto fields = std::make_tuple(
      field("id", &InventoryMovement::id), field("date", &InventoryMovement::date),
      field("quantity", &InventoryMovement::quantity), field("lote", &InventoryMovement::lote),
      field("owner", &InventoryMovement::owner), field("action", &InventoryMovement::action),
      field("observation", &InventoryMovement::observation),
      field("weight", &InventoryMovement::weight));
};

/// Root of the inventory file.
struct InventoryDB {
  std::vector<InventoryMovement> movements{};

  friend bool operator==(const InventoryDB&, const InventoryDB&) = default;
};
template <>
struct RecordTraits<InventoryDB> {
  static constexpr std::string_view name = "InventoryDB";
  static constexpr auto fields = std::make_tuple(field("movements", &InventoryDB::movements));
};

}  // namespace corralix::records
