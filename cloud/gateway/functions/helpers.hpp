#pragma once
// What edge functions share: answers in the shape the page reads, rate limits, and running SQL
// as the caller or as the service.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "base/gateway.hpp"
#include "functions/registry.hpp"

namespace corralix::cloud::functions {

// {"error": message} with the status.
FunctionResponse error(int status, const std::string& message);

// False (and the caller answers 429) when `key` used up `limit` calls in `window`.
bool within_rate(Gateway& gateway, const std::string& key, int limit, std::chrono::seconds window);

// Counts one call of `key` against `limit` in `window`. When the limit is used up, the 429
// answer: {"error": message with the wait, "retry_after_seconds": n} and a Retry-After header.
// `message` words the wait in seconds for functions whose page expects a text of its own.
std::optional<FunctionResponse> rate_limited(
    Gateway& gateway, const std::string& key, int limit, std::chrono::seconds window,
    const std::function<std::string(int seconds)>& message = {});

// These run `work` on a connection taken for the caller's share of the database (see
// db::Pool), and `work` must not ask the pool for another one.

// Runs `work` in one transaction as the caller (row-level security applies); commits when it
// returns, rolls back when it throws.
void as_caller(Gateway& gateway, const Caller& caller, const std::function<void(PGconn*)>& work);

// Runs `work` in one transaction with the service's rights (bypasses row-level security): only
// for checks the function has already limited to the caller's own data.
void as_service(Gateway& gateway, const std::string& share,
                const std::function<void(PGconn*)>& work);

// Runs `work` in one transaction with the service's rights but the caller's claims, so that
// auth.uid() and the device check still answer for the caller: for functions that only the
// service may run, which act for the signed-in user.
void as_service_for(Gateway& gateway, const Caller& caller,
                    const std::function<void(PGconn*)>& work);

// Starts a session for `user_id` and returns the answer supabase-js expects (access token,
// refresh token, expiry, user). `extra_claims` such as {"device_id": …} ride in every access
// token of the session; deleting the auth.sessions row ends it at once. Runs on its own
// connection with the gateway's rights (the accounts tables are not the API roles').
nlohmann::json start_session_for(Gateway& gateway, const std::string& share,
                                 const std::string& user_id,
                                 const nlohmann::json& extra_claims = nlohmann::json::object());

}  // namespace corralix::cloud::functions
