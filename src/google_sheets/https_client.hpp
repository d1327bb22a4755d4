#pragma once
// One blocking HTTPS request with the export's limits: https only, no redirects, time-outs,
// a bounded reply.

#include <string>
#include <vector>

#include "google_sheets/service_settings.hpp"

namespace corralix::google_sheets {

struct HttpsRequest {
  std::string method;  // "GET", "POST", "PUT"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
};

struct HttpsResponse {
  /// Set when no HTTP reply arrived (connection, TLS, time-out); the other fields are empty.
  std::string transport_error;
  long status = 0;
  std::string body;

  bool delivered() const { return transport_error.empty(); }
  bool success() const { return delivered() && status >= 200 && status < 300; }
};

/// Sends the request and waits for the reply within the settings' time-outs.
HttpsResponse send_https(const HttpsRequest& request, const ServiceSettings& settings);

}  // namespace corralix::google_sheets
