#pragma once
// The self-updater's deployment settings, fixed when the program is built (CMake cache variables
// UPDATER_ENDPOINTS and UPDATER_PUBKEY in config/CMakeLists.txt), and the package version.

#include <string>

namespace corralix::config {

/// Release-manifest addresses, separated by commas, as built (untrimmed).
std::string updater_endpoints();
/// The update-signing public key (base64 of the minisign public-key file), as built.
std::string updater_pubkey();
/// "2.7.7"
std::string package_version();

}  // namespace corralix::config
