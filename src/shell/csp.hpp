#pragma once
// The content-security policy sent with every HTML answer.

#include <span>
#include <string>
#include <string_view>

#include "shell/embedded_frontend.hpp"

namespace corralix::shell {

/// The configured policy text with the given hashes added: when a directive gets hashes, "'self'"
/// is made sure of first, then the hashes follow in list order. Directives keep their order.
std::string header_policy(std::string_view configured, std::span<const CspHash> global_hashes,
                          std::span<const CspHash> page_hashes);

}  // namespace corralix::shell
