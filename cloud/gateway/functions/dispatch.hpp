#pragma once
// /functions/v1/{name}: finds the function, verifies the caller, hands over the parsed body.
#include <string>

#include "base/caller.hpp"
#include "base/edge_function.hpp"
#include "http/message.hpp"

namespace corralix::cloud::functions {

// `name` is what follows /functions/v1/. Throws SessionEnded or db::DbError as the function's
// work does; the router answers those.
http::Response run_function(Gateway& gateway, const Registry& registry,
                            const http::Request& request, const std::string& name,
                            const Identity& identity);

}  // namespace corralix::cloud::functions
