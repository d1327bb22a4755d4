#include "base/log_redaction.hpp"

#include <array>
#include <string_view>

#include "http/url.hpp"

namespace corralix::cloud {

namespace {

constexpr std::array<std::string_view, 3> kPinFunctions = {"create_profile", "set_profile_pin",
                                                           "validate_profile_pin"};

}  // namespace

bool carries_secret(const std::string& raw_path) {
  // The API reads the path decoded, so "validate%5Fprofile_pin" reaches the same function.
  const std::string path = http::percent_decode(raw_path);
  constexpr std::string_view prefix = "/rest/v1/rpc/";
  if (path.rfind(prefix, 0) != 0) return false;
  std::string_view name(path);
  name.remove_prefix(prefix.size());
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  for (const auto f : kPinFunctions) {
    if (name == f) return true;
  }
  return false;
}

std::string loggable_error(const std::string& path, const std::string& text) {
  return carries_secret(path) ? std::string("[redacted]") : text;
}

}  // namespace corralix::cloud
