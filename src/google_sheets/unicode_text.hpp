#pragma once
// Unicode-aware text helpers for the export: trimming of settings and upper-casing of cells.

#include <string>
#include <string_view>

namespace corralix::google_sheets {

/// Removes the characters with the Unicode White_Space property from both ends of UTF-8 text.
std::string trim_unicode_whitespace(std::string_view text);

/// Upper case by the full, locale-independent Unicode mapping ("ß" becomes "SS").
std::string to_unicode_upper(std::string_view text);

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace corralix::google_sheets
