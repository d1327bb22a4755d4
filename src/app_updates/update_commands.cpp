/*
 * Carries out the update commands on a shared AppUpdateState. A check stores the release it found,
 * a download adds the package to it, and an install starts that package, so each step needs what
 * the one before left behind. State is touched only in short with_pending or clear_pending_update
 * calls, and network work happens between them. A plain string as reply means that the command
 * failed.
 */
#include "app_updates/update_commands.hpp"

#include <cstdlib>
#include <string_view>

#include "app_updates/installer.hpp"
#include "app_updates/trim.hpp"
#include "app_updates/updater.hpp"
#include "config/updater_settings.hpp"

namespace corralix::app_updates {

namespace {

constexpr const char* kNothingToDownload = "No hay actualizacion pendiente para descargar";
constexpr const char* kNothingToInstall = "No hay actualizacion lista para instalar";
constexpr const char* kNotDownloaded = "La actualizacion aun no ha sido descargada";

// Gives the endpoint list as one text, trimmed only at its ends, or null when it is blank: "  ,  "
// becomes ",".
std::optional<std::string> metadata_url(const UpdateConfig& config) {
  auto trimmed = trim_space(config.endpoints);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

AppUpdateInfo plain_info(std::string status, const UpdateConfig& config) {
  AppUpdateInfo info;
  info.status = std::move(status);
  info.current_version = config.version;
  info.metadata_url = metadata_url(config);
  return info;
}

}  // namespace

UpdateConfig built_update_config() {
  UpdateConfig built{config::package_version(), config::updater_endpoints(),
                     config::updater_pubkey(), false};
#ifdef CORRALIX_TEST_SEAMS
  // Test builds point the updater at a release server on 127.0.0.1; plain http only when the
  // test asks for it, so the https rule of release builds stays testable.
  if (const char* endpoints = std::getenv("CORRALIX_TEST_UPDATER_ENDPOINTS")) {
    // The test is for null only, so a variable that is set but blank still replaces the built-in
    // value.
    built.endpoints = endpoints;
  }
  if (const char* key = std::getenv("CORRALIX_TEST_UPDATER_PUBKEY")) built.public_key = key;
  const char* http = std::getenv("CORRALIX_TEST_UPDATER_ALLOW_HTTP");
  built.allow_http = http != nullptr && std::string_view(http) == "1";
#endif
  return built;
}

RuntimeInfo runtime_info(const UpdateConfig& config) {
  RuntimeInfo info;
  info.version = config.version;
  info.platform = "linux";
  info.updater_supported = true;
  // Only blankness is tested, so the list " , " counts as configured although a check then reports
  // "disabled".
  info.updater_configured =
      !trim_space(config.endpoints).empty() && !trim_space(config.public_key).empty();
  return info;
}

UpdateReply check_for_app_update(const UpdateConfig& config, AppUpdateState& state) {
  auto built = build_updater(config.endpoints, config.public_key, config.allow_http);
  // Returns before the state is touched, so a pending update from an earlier check survives bad
  // settings.
  if (auto* error = std::get_if<UpdaterError>(&built)) return error->text;
  if (std::holds_alternative<NotConfigured>(built)) {
    if (!clear_pending_update(state)) return std::string(kStateClearFailed);
    return plain_info("disabled", config);
  }

  auto outcome = check_for_release(std::get<UpdaterSettings>(built), config.version);
  // A failed request or a bad manifest is still a normal reply, with status "failed" and the
  // reason in `error`. The old pending update is dropped first, so it can't be downloaded
  // afterwards.
  if (auto* error = std::get_if<UpdaterError>(&outcome)) {
    if (!clear_pending_update(state)) return std::string(kStateClearFailed);
    auto info = plain_info("failed", config);
    info.error = error->text;
    return info;
  }
  if (std::holds_alternative<NoNewerRelease>(outcome)) {
    if (!clear_pending_update(state)) return std::string(kStateClearFailed);
    return plain_info("up_to_date", config);
  }
  auto& offer = std::get<UpdateOffer>(outcome);
  if (!state.with_pending([&](std::optional<PendingUpdate>& pending) {
        // The null package means "not downloaded yet". Finding the same release again therefore
        // discards a package that was already fetched.
        pending = PendingUpdate{offer, nullptr};
      })) {
    return std::string(kStateLockFailed);
  }
  return info_from_offer("available", offer, metadata_url(config));
}

UpdateReply download_pending_update(const UpdateConfig& config, AppUpdateState& state,
                                    const std::function<void(std::string)>& emit) {
  // Working on a copy keeps the long transfer outside with_pending, so a check can run in the
  // meantime.
  std::optional<PendingUpdate> copy;
  if (!state.with_pending([&](std::optional<PendingUpdate>& pending) { copy = pending; })) {
    return std::string(kStateLockFailed);
  }
  if (!copy) return std::string(kNothingToDownload);
  // A package that is already there is reported at once, with no event and no request.
  if (copy->package) return info_from_offer("ready_to_install", copy->update, metadata_url(config));

  emit(to_json(UpdateProgressEvent{"started", std::nullopt, std::nullopt, 0}));
  std::uint64_t downloaded = 0;
  auto result = download_package(
      copy->update,
      [&](std::uint64_t chunk_length, std::optional<std::uint64_t> content_length) {
        // Each event carries the sum so far: chunks of 4096 and 4096 report 4096, then 8192.
        downloaded += chunk_length;
        emit(to_json(UpdateProgressEvent{"progress", chunk_length, content_length, downloaded}));
      },
      [&] {
        emit(to_json(UpdateProgressEvent{"finished", std::nullopt, std::nullopt, std::nullopt}));
      });
  // The state is left alone here, so the offer stays pending without a package and the download
  // can be tried again.
  if (auto* error = std::get_if<UpdaterError>(&result)) return error->text;

  // Offer and package are stored together, overwriting whatever a check put there during the
  // transfer, so the package is never paired with another release.
  PendingUpdate done{copy->update, std::get<Package>(std::move(result))};
  if (!state.with_pending([&](std::optional<PendingUpdate>& pending) { pending = done; })) {
    return std::string(kStateLockFailed);
  }
  return info_from_offer("ready_to_install", done.update, metadata_url(config));
}

std::optional<std::string> install_app_update(AppUpdateState& state,
                                              const std::function<void(int)>& exit) {
  std::optional<PendingUpdate> copy;
  if (!state.with_pending([&](std::optional<PendingUpdate>& pending) { copy = pending; })) {
    return std::string(kStateLockFailed);
  }
  if (!copy) return std::string(kNothingToInstall);
  if (!copy->package) return std::string(kNotDownloaded);
  std::string error = start_installer(*copy->package);
  // The application must keep running when the installer did not start, so this return has to come
  // before exit.
  if (!error.empty()) return error;
  exit(0);
  return std::nullopt;
}

}  // namespace corralix::app_updates
