#pragma once
// Cross-origin access for the page's origins (the desktop window, the web edition, dev servers).
#include "http/message.hpp"
#include "settings/settings.hpp"

namespace corralix::cloud {

// The answer to a preflight request.
http::Response preflight(const Settings& settings, const http::Request& request);
// Adds the CORS headers an allowed origin needs to read `response`.
void add_cors_headers(const Settings& settings, const http::Request& request,
                      http::Response& response);

}  // namespace corralix::cloud
