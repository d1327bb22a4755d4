#pragma once
// Trimming of Unicode white space at both ends of UTF-8 text.

#include <string_view>

namespace corralix::app_updates {

std::string_view trim_space(std::string_view text);

}  // namespace corralix::app_updates
