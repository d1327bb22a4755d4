#pragma once

#include <cstdint>
#include <string>

namespace corralix::json {

/// Appends the UTF-8 bytes of code point `cp` (at most U+10FFFF; surrogates are the caller's care).
void push_utf8(std::string& out, std::uint32_t cp);

}  // namespace corralix::json
