#pragma once
// Percent-encoding and query strings.
#include <map>
#include <optional>
#include <string>

namespace corralix::cloud::http {

// Decodes %XX (and '+' as a space when `plus_is_space`). Malformed escapes stay as they are.
std::string percent_decode(const std::string& text, bool plus_is_space = false);
// Encodes everything but unreserved characters (RFC 3986).
std::string percent_encode(const std::string& text);
// The query's parameters, decoded; a repeated name keeps its first value.
std::map<std::string, std::string> query_params(const std::string& query);
// The database function a path under /rest/v1 calls, read as the data API reads it (decoded,
// slashes trimmed at both ends), so that checks keyed on a function name see every spelling of
// it; nothing when the path names a table.
std::optional<std::string> called_function(const std::string& api_path);

}  // namespace corralix::cloud::http
