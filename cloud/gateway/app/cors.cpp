/*
 * Answers the browser's cross-origin questions for the gateway. Both functions read the Origin
 * header and ask origin_allowed about it; preflight relies on add_cors_headers for the shared
 * part, then adds what holds only before a real request.
 */
#include "app/cors.hpp"

namespace corralix::cloud {

namespace {

constexpr const char* kAllowedHeaders =
    "apikey, authorization, content-type, prefer, range, x-client-info, accept-profile, "
    "content-profile, x-upsert, cache-control, x-metadata, x-supabase-api-version, accept";

// Headers the client reads from answers (counts, API version, redirects, when to try again).
constexpr const char* kExposedHeaders =
    "Content-Range, Content-Location, Location, Preference-Applied, X-Supabase-Api-Version, "
    "Content-Disposition, Retry-After";

}  // namespace

void add_cors_headers(const Settings& settings, const http::Request& request,
                      http::Response& response) {
  const std::string origin = request.header("origin");
  if (origin.empty() || !origin_allowed(settings, origin)) return;
  response.headers["Access-Control-Allow-Origin"] = origin;
  response.headers["Access-Control-Expose-Headers"] = kExposedHeaders;
  // The answer names one origin, so a cache must not reuse it for another.
  response.headers["Vary"] = "Origin";
}

http::Response preflight(const Settings& settings, const http::Request& request) {
  http::Response r;
  r.status = 204;
  const std::string origin = request.header("origin");
  // A refused origin still gets 204; without the allow headers the browser blocks the call itself.
  if (origin.empty() || !origin_allowed(settings, origin)) return r;
  add_cors_headers(settings, request, r);
  r.headers["Access-Control-Allow-Methods"] = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
  // Echo what was asked when it is only header names, so custom client headers work too.
  std::string asked = request.header("access-control-request-headers");
  // "apikey, authorization, prefer" is echoed as it came; an empty value, 2048 characters or more,
  // or a colon anywhere selects kAllowedHeaders instead.
  bool plain = !asked.empty() && asked.size() < 2048;
  for (char c : asked) {
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                      c == ',' || c == ' ');
  }
  r.headers["Access-Control-Allow-Headers"] = plain ? asked : kAllowedHeaders;
  // In seconds: 24 hours.
  r.headers["Access-Control-Max-Age"] = "86400";
  return r;
}

}  // namespace corralix::cloud
