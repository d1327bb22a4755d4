/*
 * Holds the steps around the database's pairing functions: limiting tries, reading optional
 * fields, building the invitation address, and turning the database's answer or error into a
 * reply. Handlers run their SQL first, then pass a failure to refused_by_database or an accepted
 * answer to device_session_reply, which opens the session.
 */
#include "functions/device_pairing.hpp"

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

// The hash is split off first so that a '?' inside it is not taken for a query. With code AB,
// "/app?x=1#home" becomes "/app?x=1&pair=AB#home", and "/app" becomes "/app?pair=AB".
std::string pairing_address(const std::string& base, const std::string& code) {
  const auto hash = base.find('#');
  const std::string head = base.substr(0, hash);
  const std::string tail = hash == std::string::npos ? std::string() : base.substr(hash);
  const char joint = head.find('?') == std::string::npos ? '?' : '&';
  return head + joint + "pair=" + code + tail;
}

json device_session_reply(Gateway& gateway, const std::string& share, const json& done) {
  const std::string device_id = done.value("device_id", "");
  return {{"ok", true},
          {"device_id", device_id},
          {"account_id", done["account_id"]},
          {"device_kind", done["device_kind"]},
          {"profile_id", done["profile_id"]},
          {"session", start_session_for(gateway, share, done.value("user_id", ""),
                                        {{"device_id", device_id}})}};
}

FunctionResponse refused_by_database(const db::DbError& error) {
  // Checked before the SQLSTATE, because after a lost connection or an unknown outcome it would be
  // wrong to report a plain refusal.
  if (error.connection_lost() || error.outcome_unknown()) throw error;
  const std::string& state = error.sqlstate();
  if (state == "42501") return {403, {{"ok", false}, {"error", error.what()}}};
  // A prefix test on the SQLSTATE class: 22 is bad data, such as 22P02, and 23 a broken
  // constraint, such as 23505.
  if (state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0) {
    return {200, {{"ok", false}, {"error", error.what()}}};
  }
  throw error;
}

}  // namespace corralix::cloud::functions
