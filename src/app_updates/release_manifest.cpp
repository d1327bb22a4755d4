/*
 * Turns the text of a release manifest into one of three outcomes: an error, no newer release, or
 * an offer with all that a later download needs. The general members are checked before the
 * versions are compared, so a malformed date is an error even when no update is due. The entry for
 * this machine's target is examined only once the release is known to be newer. The package
 * signature is passed on as text and is not verified here.
 */
#include "app_updates/release_manifest.hpp"

#include <cctype>

#include "app_updates/http_get.hpp"
#include "app_updates/semver.hpp"
#include "app_updates/update_url.hpp"

namespace corralix::app_updates {

namespace {

using nlohmann::json;

ManifestError invalid(std::string what) { return {"Invalid release manifest: " + what}; }

// An optional text member: absent or null gives none; any other kind is an error.
std::variant<std::optional<std::string>, ManifestError> optional_text(const json& object,
                                                                      const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return invalid(std::string("`") + key + "` must be a text");
  return std::optional<std::string>(it->get<std::string>());
}

// Reads exactly `n` digits from `at`. On failure `out` may be unset or hold a partial number, so
// callers use it only after true.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    // The cast matters: isdigit is undefined for negative char values, which bytes above 127 can
    // be.
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// `month` must be 1 to 12, as it indexes the table. 2024 and 2000 are leap years, 1900 is not.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::string> display_date_time(std::string_view s) {
  int year, month, day, hour, minute, second;
  // The length test comes before the fixed positions are indexed; `digits` checks its own range.
  if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) ||
      s[7] != '-' || !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
      !digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' ||
      !digits(s, 17, 2, second)) {
    return std::nullopt;
  }
  // The month is tested first, so short-circuiting keeps a bad one away from the table in
  // days_in_month. Second 60 is allowed for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::size_t at = 19;
  std::string fraction;
  if (at < s.size() && s[at] == '.') {
    // The fraction keeps its digits as written, and a dot with no digit after it is refused.
    std::size_t start = ++at;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
    if (at == start) return std::nullopt;
    fraction = "." + std::string(s.substr(start, at - start));
  }
  std::string offset;
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    offset = "+00:00";
    ++at;
  } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    int oh, om;
    // The colon is required: "+05:30" passes, "+0530" does not.
    if (!digits(s, at + 1, 2, oh) || at + 3 >= s.size() || s[at + 3] != ':' ||
        !digits(s, at + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset = std::string(s.substr(at, 6));
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;
  // The time is not converted to another zone, only laid out anew: "2024-05-01T10:20:30.5Z"
  // becomes "2024-05-01 10:20:30.5 +00:00".
  return std::string(s.substr(0, 10)) + " " + std::string(s.substr(11, 8)) + fraction + " " +
         offset;
}

ManifestOutcome read_release_manifest(std::string_view body, const std::string& current_version,
                                      const UpdaterSettings& settings) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  json manifest = json::parse(body, nullptr, false);
  if (manifest.is_discarded()) return invalid("it is not JSON");
  if (!manifest.is_object()) return invalid("it is not a JSON object");

  auto version_it = manifest.find("version");
  if (version_it == manifest.end() || !version_it->is_string()) {
    return invalid("`version` must be a text");
  }
  std::string version = version_it->get<std::string>();
  auto offered = parse_semver(version);
  if (!offered) return invalid("`version` is not a semantic version: " + version);
  auto running = parse_semver(current_version);
  // This text lacks the "Invalid release manifest" prefix because the fault lies with the running
  // version, not with the manifest.
  if (!running) return ManifestError{"The running version is not a semantic version"};

  auto notes = optional_text(manifest, "notes");
  if (auto* e = std::get_if<ManifestError>(&notes)) return *e;
  auto pub_date = optional_text(manifest, "pub_date");
  if (auto* e = std::get_if<ManifestError>(&pub_date)) return *e;
  std::optional<std::string> published_at;
  // The error alternative was returned above, so index 0 is certain here. An absent or null date
  // leaves `published_at` empty.
  if (auto& date = std::get<0>(pub_date)) {
    published_at = display_date_time(*date);
    if (!published_at) return invalid("`pub_date` is not an RFC 3339 date-time: " + *date);
  }
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object()) {
    return invalid("`platforms` must be an object");
  }

  // An equal or older version is no update. Build metadata does not count, so "2.7.7+build.5" is
  // not offered to a running 2.7.7.
  if (compare_semver(*offered, *running) <= 0) return NoNewerRelease{};

  auto entry = platforms->find(settings.target);
  if (entry == platforms->end()) {
    return ManifestError{"The release manifest has no package for the target " + settings.target};
  }
  if (!entry->is_object()) return invalid("`platforms." + settings.target + "` must be an object");
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string()) {
    return invalid("`platforms." + settings.target + ".url` must be a text");
  }
  if (signature == entry->end() || !signature->is_string()) {
    return invalid("`platforms." + settings.target + ".signature` must be a text");
  }
  std::string parse_error;
  auto download_url = parse_absolute_url(url->get<std::string>(), parse_error);
  if (!download_url) return invalid("the package URL is not valid: " + parse_error);
  if (!scheme_allowed(*download_url, settings.allow_http)) {
    return invalid("the package URL does not use https: " + *download_url);
  }

  UpdateOffer offer;
  offer.current_version = current_version;
  // The manifest's own spelling is kept, including any build metadata that the comparison ignored.
  offer.version = version;
  offer.published_at = std::move(published_at);
  offer.notes = std::move(std::get<0>(notes));
  offer.download_url = *download_url;
  // `signature` is an iterator into `manifest`, so its text must be copied out before the manifest
  // is moved into the offer.
  offer.signature = signature->get<std::string>();
  offer.manifest = std::move(manifest);
  offer.settings = settings;
  return offer;
}

}  // namespace corralix::app_updates
