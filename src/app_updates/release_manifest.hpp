#pragma once
// Reading a release manifest: is there a newer release, and where is its package for this
// machine.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/update_offer.hpp"

namespace corralix::app_updates {

struct NoNewerRelease {};
struct ManifestError {
  std::string text;
};
using ManifestOutcome = std::variant<NoNewerRelease, UpdateOffer, ManifestError>;

/// Reads the manifest text against the running version. The offer carries `settings`.
ManifestOutcome read_release_manifest(std::string_view body, const std::string& current_version,
                                      const UpdaterSettings& settings);

/// RFC 3339 date-time to "YYYY-MM-DD HH:MM:SS[.frac] +HH:MM"; null when it is not one.
std::optional<std::string> display_date_time(std::string_view rfc3339);

}  // namespace corralix::app_updates
