#pragma once
// What edge functions share: answers in the shape the page reads, rate limits, and running SQL
// as the caller or as the service.
#include <chrono>
#include <functional>
#include <string>

#include "app/gateway.hpp"
#include "functions/registry.hpp"

namespace corralix::cloud::functions {

// {"error": message} with the status.
FunctionResponse error(int status, const std::string& message);

// False (and the caller answers 429) when `key` used up `limit` calls in `window`.
bool within_rate(Gateway& gateway, const std::string& key, int limit, std::chrono::seconds window);

// Runs `work` in one transaction as the caller (row-level security applies); commits when it
// returns, rolls back when it throws.
void as_caller(Gateway& gateway, const Caller& caller, const std::function<void(PGconn*)>& work);

// Runs `work` in one transaction with the service's rights (bypasses row-level security): only
// for checks the function has already limited to the caller's own data.
void as_service(Gateway& gateway, const std::function<void(PGconn*)>& work);

}  // namespace corralix::cloud::functions
