#include "functions/device_pairing.hpp"

#include <cctype>
#include <chrono>

#include "functions/helpers.hpp"
#include "http/url.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

std::optional<http::Response> peek_rate_refusal(Gateway& gateway, const http::Request& request,
                                                const std::string& rest_path) {
  if (http::called_function(rest_path) != "peek_pairing_invitation") return std::nullopt;
  if (within_rate(gateway, "pairing-peek:" + request.remote_address, kPeeksPerMinute,
                  std::chrono::seconds(60))) {
    return std::nullopt;
  }
  auto res = http::json_response(429, json{{"code", "429"}, {"message", kRateLimitText}}.dump());
  res.headers["Retry-After"] = "60";
  return res;
}

std::optional<std::string> body_text(const json& body, const char* key) {
  if (!body.is_object()) return std::nullopt;
  auto found = body.find(key);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool uuid_shaped(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

std::string pairing_address(const std::string& base, const std::string& code) {
  const auto hash = base.find('#');
  const std::string head = base.substr(0, hash);
  const std::string tail = hash == std::string::npos ? std::string() : base.substr(hash);
  const char joint = head.find('?') == std::string::npos ? '?' : '&';
  return head + joint + "pair=" + code + tail;
}

FunctionResponse refused_by_database(const db::DbError& error) {
  if (error.connection_lost() || error.outcome_unknown()) throw error;
  const std::string& state = error.sqlstate();
  if (state == "42501") return {403, {{"ok", false}, {"error", error.what()}}};
  if (state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0) {
    return {200, {{"ok", false}, {"error", error.what()}}};
  }
  throw error;
}

}  // namespace corralix::cloud::functions
