#pragma once
// The self-updater: built from the two update settings, it checks the release manifest,
// downloads and verifies a package, and starts its installer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app_updates/release_manifest.hpp"
#include "app_updates/update_offer.hpp"

namespace corralix::app_updates {

struct NotConfigured {};
struct UpdaterError {
  std::string text;
};

/// Trims both settings, splits the endpoint text at commas and parses each piece as an absolute
/// URL ("Endpoint de updater invalido: ..." at the first that is not one).
std::variant<UpdaterSettings, NotConfigured, UpdaterError> build_updater(
    std::string_view endpoints, std::string_view public_key, bool allow_http);

/// Asks the endpoints in order for the release manifest; the first one that answers decides.
std::variant<NoNewerRelease, UpdateOffer, UpdaterError> check_for_release(
    const UpdaterSettings& settings, const std::string& current_version);

/// Per chunk: its size and the announced Content-Length.
using OnDownloadChunk =
    std::function<void(std::uint64_t chunk_length, std::optional<std::uint64_t> content_length)>;

/// Downloads the offer's package, calls `on_finished` after the last chunk, then checks its
/// signature. A partial or unverified package is never returned.
std::variant<Package, UpdaterError> download_package(const UpdateOffer& offer,
                                                     const OnDownloadChunk& on_chunk,
                                                     const std::function<void()>& on_finished);

/// The updater's user-agent text.
std::string updater_user_agent();

}  // namespace corralix::app_updates
