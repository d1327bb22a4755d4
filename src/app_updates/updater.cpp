/*
 * Turns the settings text into UpdaterSettings, asks the endpoints for a newer release, and
 * downloads and verifies the package. Control runs from build_updater through check_for_release to
 * download_package, which takes its size limit, http rule and public key from the settings inside
 * the offer. Failures come back as an UpdaterError in the returned variant.
 */
#include "app_updates/updater.hpp"

#include <vector>

#include "app_updates/http_get.hpp"
#include "app_updates/trim.hpp"
#include "app_updates/update_url.hpp"
#include "config/updater_settings.hpp"

namespace corralix::app_updates {

std::string updater_user_agent() { return "corralix-updater/" + config::package_version(); }

std::variant<UpdaterSettings, NotConfigured, UpdaterError> build_updater(
    std::string_view endpoints, std::string_view public_key, bool allow_http) {
  endpoints = trim_space(endpoints);
  public_key = trim_space(public_key);
  // A blank setting means the updater is switched off, which is kept apart from a setting that is
  // wrong.
  if (endpoints.empty() || public_key.empty()) return NotConfigured{};

  UpdaterSettings settings;
  settings.allow_http = allow_http;
  while (true) {
    auto comma = endpoints.find(',');
    // Without a comma, substr(0, npos) takes the whole rest, so the last piece needs no special
    // case. Blank pieces are skipped: "a, ,b" gives the pieces "a" and "b".
    auto piece = trim_space(endpoints.substr(0, comma));
    if (!piece.empty()) {
      std::string error;
      auto url = parse_absolute_url(piece, error);
      if (!url) return UpdaterError{"Endpoint de updater invalido: " + error};
      settings.endpoints.push_back(*url);
    }
    if (comma == std::string_view::npos) break;
    endpoints.remove_prefix(comma + 1);
  }
  // Reached with text such as ", ,", which is not empty but names no endpoint. Settings returned
  // from here therefore hold at least one.
  if (settings.endpoints.empty()) return NotConfigured{};

  // Runs after the whole list has parsed, so a malformed URL in any position is reported before a
  // refused scheme.
  for (const auto& url : settings.endpoints) {
    if (!scheme_allowed(url, allow_http)) {
      return UpdaterError{"The updater endpoint must use the https protocol: " + url};
    }
  }
  std::string key_error;
  auto key = parse_minisign_public_key(public_key, key_error);
  if (!key) return UpdaterError{key_error};
  settings.public_key = *key;
  return settings;
}

std::variant<NoNewerRelease, UpdateOffer, UpdaterError> check_for_release(
    const UpdaterSettings& settings, const std::string& current_version) {
  // Holds just the latest failure: when all endpoints fail, the caller sees the text of the last
  // one.
  std::string last_error;
  for (const auto& endpoint : settings.endpoints) {
    HttpGet request;
    request.url = endpoint;
    request.accept = "application/json";
    request.user_agent = updater_user_agent();
    request.allow_http = settings.allow_http;
    request.max_bytes = settings.max_manifest_bytes;
    request.total_timeout_seconds = 120;
    request.status_error_prefix = "Release manifest request failed with status: ";
    // Fresh for each endpoint, so bytes from a transfer that broke off cannot mix with the next
    // manifest.
    std::string body;
    std::string error = http_get(request, [&](std::span<const std::uint8_t> chunk, auto) {
      body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    });
    if (!error.empty()) {
      last_error = "Could not fetch the release manifest from " + endpoint + ": " + error;
      continue;
    }
    auto outcome = read_release_manifest(body, current_version, settings);
    // An unusable manifest counts like a failed fetch and the next endpoint is tried; a readable
    // one ends the search even when it holds nothing newer.
    if (auto* failure = std::get_if<ManifestError>(&outcome)) {
      last_error = failure->text;
      continue;
    }
    if (std::holds_alternative<NoNewerRelease>(outcome)) return NoNewerRelease{};
    return std::get<UpdateOffer>(std::move(outcome));
  }
  return UpdaterError{last_error};
}

std::variant<Package, UpdaterError> download_package(const UpdateOffer& offer,
                                                     const OnDownloadChunk& on_chunk,
                                                     const std::function<void()>& on_finished) {
  HttpGet request;
  request.url = offer.download_url;
  request.accept = "application/octet-stream";
  request.user_agent = updater_user_agent();
  request.allow_http = offer.settings.allow_http;
  request.max_bytes = offer.settings.max_package_bytes;
  request.status_error_prefix = "Download request failed with status: ";

  std::vector<std::uint8_t> bytes;
  std::string error = http_get(request, [&](std::span<const std::uint8_t> chunk,
                                            std::optional<std::uint64_t> content_length) {
    // Reports the size of this chunk, not a running total; adding up is left to the callback.
    on_chunk(chunk.size(), content_length);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  });
  if (!error.empty()) return UpdaterError{error};
  // Marks the end of the transfer, not acceptance: the signature check below can still refuse the
  // package.
  on_finished();

  std::string refused = verify_minisign(offer.settings.public_key, offer.signature, bytes);
  if (!refused.empty()) return UpdaterError{refused};
  // The checked buffer itself is moved into the shared package, so what was verified is what the
  // caller gets.
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

}  // namespace corralix::app_updates
