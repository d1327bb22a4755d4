/*
 * Defines the calving record and the root that holds a list of them, each followed by a table that
 * ties JSON keys to members for the generic readers and writers.
 */
#pragma once
// Births.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// One calving.
struct Birth {
  std::string id{};
  std::string date{};
  std::string sex{};
  std::string mother_id{};
  std::string father_id{};
  std::string animal_type{};
  // Empty means no weight was recorded, which compares unequal to a weight of 0.
  std::optional<double> weight{};
  std::string condition{};
  std::string observation{};
  std::optional<std::string> photo_path{};

  friend bool operator==(const Birth&, const Birth&) = default;
};
// Comes after the struct because member pointers need its members declared. A member added above
// but not listed here would take part in equality yet be missing from the key table.
template <>
struct RecordTraits<Birth> {
  static constexpr std::string_view name = "Birth";
  static constexpr auto fields = std::make_tuple(
      field("id", &Birth::id), field("date", &Birth::date), field("sex", &Birth::sex),
      field("mother_id", &Birth::mother_id), field("father_id", &Birth::father_id),
      field("animal_type", &Birth::animal_type), field("weight", &Birth::weight),
      field("condition", &Birth::condition), field("observation", &Birth::observation),
      field("photo_path", &Birth::photo_path));
};

/// Root of the births file.
struct BirthsDB {
  std::vector<Birth> births{};

  friend bool operator==(const BirthsDB&, const BirthsDB&) = default;
};
template <>
struct RecordTraits<BirthsDB> {
  static constexpr std::string_view name = "BirthsDB";
  static constexpr auto fields = std::make_tuple(field("births", &BirthsDB::births));
};

}  // namespace corralix::records
