#include "app_updates/update_info.hpp"

#include <nlohmann/json.hpp>

namespace corralix::app_updates {

namespace {

using nlohmann::ordered_json;

template <class T>
ordered_json or_null(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

std::string compact(const ordered_json& value) {
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

AppUpdateInfo info_from_offer(std::string status, const UpdateOffer& offer,
                              std::optional<std::string> metadata_url) {
  AppUpdateInfo info;
  info.status = std::move(status);
  info.current_version = offer.current_version;
  info.version = offer.version;
  if (auto it = offer.manifest.find("channel"); it != offer.manifest.end() && it->is_string()) {
    info.channel = it->get<std::string>();
  }
  info.notes = offer.notes;
  info.published_at = offer.published_at;
  auto critical = offer.manifest.find("critical");
  info.critical =
      critical != offer.manifest.end() && critical->is_boolean() && critical->get<bool>();
  info.download_url = offer.download_url;
  info.metadata_url = std::move(metadata_url);
  return info;
}

std::string to_json(const RuntimeInfo& info) {
  ordered_json j;
  j["version"] = info.version;
  j["platform"] = info.platform;
  j["updater_supported"] = info.updater_supported;
  j["updater_configured"] = info.updater_configured;
  return compact(j);
}

std::string to_json(const AppUpdateInfo& info) {
  ordered_json j;
  j["status"] = info.status;
  j["current_version"] = info.current_version;
  j["version"] = or_null(info.version);
  j["channel"] = or_null(info.channel);
  j["notes"] = or_null(info.notes);
  j["published_at"] = or_null(info.published_at);
  j["critical"] = info.critical;
  j["download_url"] = or_null(info.download_url);
  j["metadata_url"] = or_null(info.metadata_url);
  j["error"] = or_null(info.error);
  return compact(j);
}

std::string to_json(const UpdateProgressEvent& event) {
  ordered_json j;
  j["event"] = event.event;
  j["chunk_length"] = or_null(event.chunk_length);
  j["content_length"] = or_null(event.content_length);
  j["downloaded_bytes"] = or_null(event.downloaded_bytes);
  return compact(j);
}

}  // namespace corralix::app_updates
