#pragma once
// The one entry point for every request: CORS, identity, routing, logging.
#include <optional>

#include "base/gateway.hpp"
#include "http/message.hpp"

namespace corralix::cloud {

http::Response handle_request(Gateway& gateway, http::Request& request);

// Looks at a request before its body is read: refuses it unread when its key is missing or
// wrong, or when it announces a body larger than its service takes.
std::optional<http::Response> admit_request(const Gateway& gateway, const http::Request& head);

// The answer the HTTP server gives for requests it refused before routing.
http::Response refusal_response(const Gateway& gateway, const http::Request& request, int status,
                                const std::string& message);

}  // namespace corralix::cloud
