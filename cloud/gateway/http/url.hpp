#pragma once
// Percent-encoding and query strings.
#include <map>
#include <string>

namespace corralix::cloud::http {

// Decodes %XX (and '+' as a space when `plus_is_space`). Malformed escapes stay as they are.
std::string percent_decode(const std::string& text, bool plus_is_space = false);
// Encodes everything but unreserved characters (RFC 3986).
std::string percent_encode(const std::string& text);
// The query's parameters, decoded; a repeated name keeps its first value.
std::map<std::string, std::string> query_params(const std::string& query);

}  // namespace corralix::cloud::http
