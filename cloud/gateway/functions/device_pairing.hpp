#pragma once
// What the pairing functions share: rate limits per client address, the invitation address, and
// the answer to a refusal the database raised.
#include <optional>
#include <string>

#include "base/gateway.hpp"
#include "db/connection.hpp"
#include "functions/registry.hpp"
#include "http/message.hpp"

namespace corralix::cloud::functions {

// Tries per client address and minute: peeking at a code, redeeming one, resuming a device.
inline constexpr int kPeeksPerMinute = 30;
inline constexpr int kRedeemsPerMinute = 10;
inline constexpr int kResumesPerMinute = 30;

// The text of a refusal for too many tries; the page looks for "Rate limit" in it.
inline constexpr const char* kRateLimitText = "Rate limit exceeded: demasiados intentos";

// /rest/v1/rpc/peek_pairing_invitation is a database function, but guessing codes through it is
// limited per address as redeeming is: the 429 answer when the address is over, else nothing.
std::optional<http::Response> peek_rate_refusal(Gateway& gateway, const http::Request& request,
                                                const std::string& rest_path);

// The body's text field, or nothing when it is absent or not text.
std::optional<std::string> body_text(const nlohmann::json& body, const char* key);

// The web edition's address with `?pair=CODE` added before any hash.
std::string pairing_address(const std::string& base, const std::string& code);

// The reply of a device that paired or resumed: its ids from the database's answer `done`, and a
// fresh session whose tokens carry the device. `share`: whose share of the database it uses.
nlohmann::json device_session_reply(Gateway& gateway, const std::string& share,
                                    const nlohmann::json& done);

// {ok: false, error: the database's message}: 403 for a refusal of rights, else 200 (a bad
// field). Rethrows what is not the function's refusal (a lost connection).
FunctionResponse refused_by_database(const db::DbError& error);

}  // namespace corralix::cloud::functions
