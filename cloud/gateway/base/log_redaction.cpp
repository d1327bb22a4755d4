#include "base/log_redaction.hpp"

#include <array>
#include <string_view>

#include "http/url.hpp"

namespace corralix::cloud {

namespace {

constexpr std::array<std::string_view, 3> kPinFunctions = {"create_profile", "set_profile_pin",
                                                           "validate_profile_pin"};

}  // namespace

bool carries_secret(const std::string& path) {
  constexpr std::string_view prefix = "/rest/v1";
  if (path.rfind(prefix, 0) != 0) return false;
  const auto name = http::called_function(path.substr(prefix.size()));
  if (!name) return false;
  for (const auto f : kPinFunctions) {
    if (*name == f) return true;
  }
  return false;
}

std::string loggable_error(const std::string& path, const std::string& text) {
  return carries_secret(path) ? std::string("[redacted]") : text;
}

}  // namespace corralix::cloud
