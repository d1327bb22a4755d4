#pragma once
// Standard base64 with padding, as the page's bytes travel inside JSON.

#include <optional>
#include <string>
#include <string_view>

namespace corralix::shell {

std::optional<std::string> base64_decode(std::string_view text);

}  // namespace corralix::shell
