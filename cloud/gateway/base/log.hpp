#pragma once
// Structured logs: one JSON object per line on stderr. Callers pass only what is safe to keep:
// never a token, password, key, query string or request body.
#include <nlohmann/json.hpp>
#include <string>

namespace corralix::cloud {

void log_event(const std::string& level, const std::string& message, nlohmann::json fields = {});

}  // namespace corralix::cloud
