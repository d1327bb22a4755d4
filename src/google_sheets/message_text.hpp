#pragma once
// Outside texts placed into the export's messages: bounded, one line, and free of secrets.

#include <string>
#include <string_view>
#include <vector>

namespace corralix::google_sheets {

/// Control characters become blanks, the text is cut at `max_bytes` (on a character boundary)
/// and every occurrence of a secret is replaced by "[redacted]".
std::string safe_message_text(std::string_view text, const std::vector<std::string>& secrets,
                              size_t max_bytes = 300);

}  // namespace corralix::google_sheets
