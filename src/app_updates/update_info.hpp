#pragma once
// The replies of the update commands and the payload of their progress event.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app_updates/update_offer.hpp"

namespace corralix::app_updates {

inline constexpr const char* kDownloadEvent = "app-update-download";

struct RuntimeInfo {
  std::string version;
  std::string platform;
  bool updater_supported = true;
  bool updater_configured = false;
};

struct AppUpdateInfo {
  std::string status;  // "disabled", "failed", "up_to_date", "available", "ready_to_install"
  std::string current_version;
  std::optional<std::string> version;
  std::optional<std::string> channel;
  std::optional<std::string> notes;
  std::optional<std::string> published_at;
  bool critical = false;
  std::optional<std::string> download_url;
  std::optional<std::string> metadata_url;
  std::optional<std::string> error;
};

struct UpdateProgressEvent {
  std::string event;  // "started", "progress", "finished"
  std::optional<std::uint64_t> chunk_length;
  std::optional<std::uint64_t> content_length;
  std::optional<std::uint64_t> downloaded_bytes;
};

/// The reply for an offer ("available" or "ready_to_install"): channel only when the manifest's
/// "channel" is a text, critical only when its "critical" is the JSON value true.
AppUpdateInfo info_from_offer(std::string status, const UpdateOffer& offer,
                              std::optional<std::string> metadata_url);

std::string to_json(const RuntimeInfo& info);
std::string to_json(const AppUpdateInfo& info);
std::string to_json(const UpdateProgressEvent& event);
/// A text as a JSON string: the form of a command's error reply.
std::string to_json_text(std::string_view text);

}  // namespace corralix::app_updates
