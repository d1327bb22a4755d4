#pragma once
// Everything a request may need, built once at start and handed to the routes.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "base/edge_function.hpp"
#include "base/jwt.hpp"
#include "base/rate_limiter.hpp"
#include "base/rest_bridge.hpp"
#include "db/pool.hpp"
#include "http/message.hpp"
#include "mail/mailer.hpp"
#include "settings/settings.hpp"

namespace corralix::cloud {

struct Gateway {
  Settings settings;
  std::string secret;             // signs access tokens and signed URLs; never logged
  std::string anon_key;           // the public client key
  mutable VerifiedTokens tokens;  // tokens whose signature was checked, so repeats skip the check
  std::string service_key;        // role service_role; for the gateway's own callers
  std::string public_url;         // base of links in mails, e.g. http://127.0.0.1:54321
  std::unique_ptr<db::Pool> pool;
  // The few connections long jobs (a restore's apply) run on, apart from `pool`.
  std::unique_ptr<db::Pool> job_pool;
  std::unique_ptr<mail::Mailer> mailer;
  std::filesystem::path storage_dir;
  RateLimiter limiter;
  functions::Registry functions;
  RestBridge rest;
  // Set when a request found the database unreachable; the next good request re-reads the
  // schema cache, since the database may have changed while it was away.
  std::atomic<bool> database_was_down{false};
};

}  // namespace corralix::cloud
