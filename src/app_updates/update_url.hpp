#pragma once
// Absolute URLs, checked by libcurl's URL parser.

#include <optional>
#include <string>
#include <string_view>

namespace corralix::app_updates {

/// The URL in its normal form, or null with the parser's description of the failure.
std::optional<std::string> parse_absolute_url(std::string_view text, std::string& error);

}  // namespace corralix::app_updates
