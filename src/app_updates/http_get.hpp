#pragma once
// One streamed HTTP GET for the updater, over libcurl: https only (http too when the settings
// allow it), redirects kept to the same schemes, a size cap, and a stall time-out so a silent or
// endless server cannot hold an update task forever.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace corralix::app_updates {

struct HttpGet {
  std::string url;
  std::string accept;
  std::string user_agent;
  bool allow_http = false;
  std::uint64_t max_bytes = 0;      // the body may not grow beyond this
  long stall_seconds = 30;          // fail when less than one byte a second arrives this long
  long total_timeout_seconds = 0;   // 0: no limit on the whole transfer
  std::string status_error_prefix;  // text put before "404 Not Found" on a non-2xx answer
};

/// Called per received chunk with the Content-Length of the answer (null when absent or not a
/// decimal number).
using OnChunk =
    std::function<void(std::span<const std::uint8_t> chunk, std::optional<std::uint64_t> length)>;

/// Runs the request; returns an empty text on success, else what went wrong.
std::string http_get(const HttpGet& request, const OnChunk& on_chunk);

/// The schemes the updater may use for a URL: "https", and "http" only when allowed.
bool scheme_allowed(std::string_view url, bool allow_http);

}  // namespace corralix::app_updates
