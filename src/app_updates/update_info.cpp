/*
 * Turns the update structs into compact JSON text and copies an offer into a reply struct. Each
 * struct overload of to_json passes a lambda to object(), which owns the writer and the outer
 * braces, while the lambda writes its members through one Members helper. An absent optional is
 * written as null rather than left out, so a struct gives the same keys in the same order whatever
 * its values.
 */
#include "app_updates/update_info.hpp"

#include <utility>

#include "commands/json/writer.hpp"

namespace corralix::app_updates {

namespace {

using json::JsonWriter;

// Writes one member; `first` says whether it opens the object.
struct Members {
  // Refers to the writer inside object(), so a Members must not outlive that call.
  JsonWriter& w;
  // std::exchange hands out the old value and leaves false, so the first key written gets true and
  // later ones false, whichever method writes them.
  bool first = true;
  void text(std::string_view key, std::string_view value) {
    w.key(key, std::exchange(first, false));
    w.string(value);
  }
  void maybe_text(std::string_view key, const std::optional<std::string>& value) {
    w.key(key, std::exchange(first, false));
    if (value) {
      w.string(*value);
    } else {
      w.null();
    }
  }
  void flag(std::string_view key, bool value) {
    w.key(key, std::exchange(first, false));
    w.boolean(value);
  }
  void count(std::string_view key, const std::optional<std::uint64_t>& value) {
    w.key(key, std::exchange(first, false));
    if (value) {
      w.uinteger(*value);
    } else {
      w.null();
    }
  }
};

// The lambdas take Members by reference; a copy made between two members would carry its own
// `first`.
template <class Fill>
std::string object(Fill fill) {
  JsonWriter w(json::Layout::Compact);
  w.begin_object();
  Members members{w};
  fill(members);
  w.end_object();
  return w.take();
}

}  // namespace

// Leaves `error` unset, so it is written as null.
AppUpdateInfo info_from_offer(std::string status, const UpdateOffer& offer,
                              std::optional<std::string> metadata_url) {
  AppUpdateInfo info;
  info.status = std::move(status);
  info.current_version = offer.current_version;
  info.version = offer.version;
  // find gives end() for a missing key and for a manifest that is not an object; is_string keeps
  // get from throwing on a number or null.
  if (auto it = offer.manifest.find("channel"); it != offer.manifest.end() && it->is_string()) {
    info.channel = it->get<std::string>();
  }
  info.notes = offer.notes;
  info.published_at = offer.published_at;
  auto critical = offer.manifest.find("critical");
  // is_boolean must come before get<bool>, which throws on other types; a "critical" of 1 or
  // "true" gives false.
  info.critical =
      critical != offer.manifest.end() && critical->is_boolean() && critical->get<bool>();
  info.download_url = offer.download_url;
  info.metadata_url = std::move(metadata_url);
  return info;
}

std::string to_json(const RuntimeInfo& info) {
  return object([&](Members& m) {
    m.text("version", info.version);
    m.text("platform", info.platform);
    m.flag("updater_supported", info.updater_supported);
    m.flag("updater_configured", info.updater_configured);
  });
}

std::string to_json(const AppUpdateInfo& info) {
  return object([&](Members& m) {
    m.text("status", info.status);
    m.text("current_version", info.current_version);
    m.maybe_text("version", info.version);
    m.maybe_text("channel", info.channel);
    m.maybe_text("notes", info.notes);
    m.maybe_text("published_at", info.published_at);
    m.flag("critical", info.critical);
    m.maybe_text("download_url", info.download_url);
    m.maybe_text("metadata_url", info.metadata_url);
    m.maybe_text("error", info.error);
  });
}

std::string to_json(const UpdateProgressEvent& event) {
  return object([&](Members& m) {
    m.text("event", event.event);
    m.count("chunk_length", event.chunk_length);
    m.count("content_length", event.content_length);
    m.count("downloaded_bytes", event.downloaded_bytes);
  });
}

std::string to_json_text(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

}  // namespace corralix::app_updates
