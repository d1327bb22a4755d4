#pragma once
// Semantic versions (major.minor.patch, optional pre-release, build metadata ignored).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corralix::app_updates {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

/// Parses "1.2.3", "1.2.3-beta.1", "1.2.3+build". Null when the text is not a semantic version.
std::optional<SemVer> parse_semver(std::string_view text);

/// Orders by precedence: a pre-release sorts before its release; build metadata does not count.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace corralix::app_updates
