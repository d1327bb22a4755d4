#pragma once
// The closest known name to a mistyped one, for "Perhaps you meant ..." hints.

#include <optional>
#include <string>
#include <vector>

namespace corralix::cloud::rest {

/// The candidate nearest to `wanted` by edit distance, when it is near enough to be a typo.
std::optional<std::string> similar_name(const std::string& wanted,
                                        const std::vector<std::string>& candidates);

}  // namespace corralix::cloud::rest
