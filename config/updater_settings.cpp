/*
 * Returns three build settings as strings, each call making a new one from the fixed value.
 */
#include "config/updater_settings.hpp"

#include "config/build_settings.hpp"

namespace corralix::config {

std::string updater_endpoints() { return build::kUpdaterEndpoints; }
std::string updater_pubkey() { return build::kUpdaterPubkey; }
std::string package_version() { return build::kVersion; }

}  // namespace corralix::config
