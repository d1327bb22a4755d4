#pragma once
// Parses the query-string grammar into the query tree. Throws ApiException (PGRST100) on
// malformed input; names are not checked here, only shapes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rest/query_tree.hpp"

namespace corralix::cloud::rest {

/// Decodes %XX bytes (and '+' as a space when asked); malformed escapes stay as they are.
std::string percent_decode(std::string_view text, bool plus_is_space);

/// Splits a raw query string into decoded key/value pairs ('+' is a space, %XX bytes).
std::vector<std::pair<std::string, std::string>> parse_query_string(std::string_view raw);

std::vector<SelectItem> parse_select(std::string_view text);

/// A filter value such as `eq.5`, `not.in.(1,2)` or `is.null`, for column `column`.
Condition parse_condition(const std::string& column, std::string_view text);

/// The value of an `or`/`and` parameter, e.g. `(a.eq.1,and(b.gt.2,c.is.null))`.
LogicNode parse_logic(bool is_or, bool negated, std::string_view text);

std::vector<OrderTerm> parse_order(std::string_view text);

/// A comma list of names as `columns` and `on_conflict` take them (names may be quoted).
std::vector<std::string> parse_name_list(std::string_view text, const char* what);

long long parse_non_negative(std::string_view text, const char* what);

}  // namespace corralix::cloud::rest
