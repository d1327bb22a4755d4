#pragma once
// How the readers' messages name a value of the wrong kind ("integer `5`", "string \"x\"", "map").

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/json/json_value.hpp"

namespace corralix::json {

std::string unexpected_bool(bool b);
std::string unexpected_uint(std::uint64_t u);
std::string unexpected_int(std::int64_t i);
std::string unexpected_float(double d);
std::string unexpected_string(std::string_view s);
std::string unexpected_value(const JsonValue& v);

/// "invalid type: {unexpected}, expected {expected}"
std::string invalid_type(std::string_view unexpected, std::string_view expected);

}  // namespace corralix::json
