#pragma once
// The one entry point for every request: CORS, identity, routing, logging.
#include "base/gateway.hpp"
#include "http/message.hpp"

namespace corralix::cloud {

http::Response handle_request(Gateway& gateway, http::Request& request);

// The answer the HTTP server gives for requests it refused before routing.
http::Response refusal_response(const Gateway& gateway, const http::Request& request, int status,
                                const std::string& message);

}  // namespace corralix::cloud
