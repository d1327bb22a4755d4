#pragma once
// Starting a verified package as this machine's installer.

#include <cstdint>
#include <string>
#include <vector>

namespace corralix::app_updates {

/// Writes the package to a private temporary file (a fresh 0700 folder, the file 0700) and
/// starts it detached, in its own session with no inherited descriptors. Returns an empty text
/// when it started, else why not. The installer removes itself when it is done.
std::string start_installer(const std::vector<std::uint8_t>& package);

}  // namespace corralix::app_updates
