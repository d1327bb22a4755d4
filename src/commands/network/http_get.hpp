#pragma once
// One blocking GET with a total time-out, for the rate fetch and the news feed.

#include <cstddef>
#include <string>

#include "commands/result.hpp"

namespace corralix::network {

struct HttpRequestOptions {
  long timeout_ms = 15000;     // covers resolving, connecting, sending and the whole body
  std::string user_agent;      // none when empty
  bool https_only = true;      // plain http only for test builds pointed at local fakes
  std::string connect_to;      // curl "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT"; tests only
  std::size_t max_body = 0;    // bytes kept; a longer body is cut there (0: no limit)
  bool fail_over_max = false;  // a body over max_body is a failure instead of being cut
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

/// Fails with the client's text when no client can be made.
Status http_client_available();

/// Fails when the request cannot be made, times out or its body cannot be read.
Result<HttpResponse> http_get(const std::string& url, const HttpRequestOptions& options);

}  // namespace corralix::network
