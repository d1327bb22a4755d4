#pragma once
// What the self-updater works with: its settings, and the release it offers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_updates/minisign.hpp"

namespace corralix::app_updates {

/// The manifest's name for this machine's packages under `platforms`.
inline constexpr const char* kUpdateTarget = "linux-x86_64";

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // absolute URLs, tried in order
  MinisignPublicKey public_key;
  bool allow_http = false;
  std::uint64_t max_manifest_bytes = 1u << 20;
  std::uint64_t max_package_bytes = 512ull << 20;
  std::string target = kUpdateTarget;
};

/// A verified package; immutable once made, so copies of a pending update can share it.
using Package = std::shared_ptr<const std::vector<std::uint8_t>>;

/// A newer release found by a check.
struct UpdateOffer {
  std::string current_version;
  std::string version;
  std::optional<std::string> published_at;  // "2026-03-12 20:00:00 +00:00"
  std::optional<std::string> notes;
  nlohmann::json manifest;  // the whole release manifest
  std::string download_url;
  std::string signature;  // base64 of the minisign signature file
  UpdaterSettings settings;
};

}  // namespace corralix::app_updates
