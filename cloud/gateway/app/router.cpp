#include <chrono>

#include "app/cors.hpp"
#include "app/router.hpp"
#include "auth/auth_error.hpp"
#include "auth/routes.hpp"
#include "base/caller_transaction.hpp"
#include "base/json_nesting.hpp"
#include "base/log.hpp"
#include "base/log_redaction.hpp"
#include "db/cancel_when_gone.hpp"
#include "db/connection.hpp"
#include "db/user_facing_errors.hpp"
#include "functions/device_pairing.hpp"
#include "functions/dispatch.hpp"
#include "functions/function_error.hpp"
#include "storage/routes.hpp"
#include "storage/storage_error.hpp"

namespace corralix::cloud {

using nlohmann::json;

namespace {

bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

http::Response database_down(const std::string& service) {
  if (service == "rest") return RestBridge::database_down();
  if (service == "auth") return auth::to_response(auth::auth_errors::database_unavailable());
  if (service == "storage") {
    return storage::to_response(storage::storage_errors::database_unavailable());
  }
  return functions::function_errors::database_unavailable();
}

// The connection broke while a change was being committed: it may or may not be stored.
http::Response outcome_unknown(const std::string& service) {
  constexpr const char* kText =
      "The connection to the database was lost while the change was being saved; it may or may "
      "not have been stored. Reload to check before trying again.";
  if (service == "rest") return RestBridge::outcome_unknown();
  http::Response r;
  if (service == "auth") {
    r = auth::to_response({503, "unexpected_failure", kText});
  } else if (service == "storage") {
    r = storage::to_response({503, "DatabaseUnavailable", kText});
  } else {
    r = http::json_response(503, json{{"message", kText}}.dump());
  }
  r.headers["Retry-After"] = "1";
  return r;
}

// A failure every service words the same way (a time-out, a value too large, a busy share), in
// the shape of the service that met it.
http::Response user_facing_answer(const std::string& service, const db::UserFacingError& e) {
  http::Response r;
  if (service == "auth") {
    r = auth::to_response({e.status, e.code, e.message});
  } else if (service == "storage") {
    r = storage::to_response({e.status, e.code, e.message});
  } else if (service == "functions") {
    r = http::json_response(e.status, json{{"error", e.message}, {"code", e.code}}.dump());
  } else {
    r = http::json_response(
        e.status,
        json{{"code", e.code}, {"message", e.message}, {"details", nullptr}, {"hint", nullptr}}
            .dump());
  }
  if (e.status == 503) r.headers["Retry-After"] = "1";
  return r;
}

// Text the database cannot take (bad UTF-8, a NUL byte, an unsupported escape): the client's
// fault, answered 400 in the service's words with the database's code.
bool bad_input(const db::DbError& e) { return e.sqlstate().rfind("22", 0) == 0; }

http::Response bad_text(const std::string& service, const db::DbError& e) {
  const std::string message =
      std::string("The request holds text the database cannot take: ") + e.what();
  if (service == "auth") return auth::to_response({400, "validation_failed", message});
  if (service == "storage") return storage::to_response({400, "InvalidRequest", message});
  if (service == "rest") {
    return http::json_response(
        400,
        json{{"code", e.sqlstate()}, {"message", e.what()}, {"details", nullptr}, {"hint", nullptr}}
            .dump());
  }
  return http::json_response(400, json{{"error", message}}.dump());
}

// A session that ended while its token had not expired, in each service's words.
http::Response session_ended(const std::string& service) {
  if (service == "rest") return RestBridge::session_ended();
  if (service == "auth") return auth::to_response(auth::auth_errors::session_not_found());
  if (service == "storage") return storage::to_response(storage::storage_errors::session_ended());
  return functions::function_errors::invalid_jwt();
}

http::Response key_problem(const Identity& id) {
  json body = {{"message", id.message}};
  body["hint"] = id.problem == IdentityProblem::no_api_key
                     ? "No `apikey` request header or url param was found."
                     : "Double check your public client key.";
  return http::json_response(401, body.dump());
}

http::Response health(Gateway& g, const http::Request& req) {
  try {
    auto lease = g.pool->acquire("address:" + req.remote_address, std::chrono::seconds(2));
    db::exec(lease.get(), "SELECT 1");
    return http::json_response(200, R"({"status":"ok","database":"up"})");
  } catch (const db::DbError&) {
    return http::json_response(503, R"({"status":"degraded","database":"down"})");
  }
}

// How long a job may wait for its turn while its client stays; the page shows it queued.
constexpr auto kJobQueueWait = std::chrono::hours(1);

// A long job (a restore's apply) runs on the few connections kept for jobs, so it never holds
// one that other requests need. While it waits for its turn or runs, it stops when its client
// leaves: the wait is given up, the running statement cancelled.
http::Response job(Gateway& g, const http::Request& req, const std::string& path,
                   const Identity& id) {
  const auto gone = [&req] { return req.client_gone && req.client_gone->load(); };
  auto lease = g.job_pool->acquire(id.caller.share, kJobQueueWait, gone);
  if (gone())
    return http::json_response(400, R"({"message":"The client left before its job began."})");
  // Should the gateway itself die mid-job, the database server notices within a second and
  // stops the job there too.
  db::exec(lease.get(), "SET client_connection_check_interval = 1000");
  db::CancelWhenGone cancel(lease.get(), req.client_gone);
  return g.rest.handle(req, path, id, lease.get(), g.settings);
}

http::Response rest(Gateway& g, const http::Request& req, const std::string& path,
                    const Identity& id) {
  if (g.rest.runs_as_job(req, path)) return job(g, req, path, id);
  auto lease = g.pool->acquire(id.caller.share);
  if (g.database_was_down.exchange(false)) g.rest.reload(lease.get());
  return g.rest.handle(req, path, id, lease.get(), g.settings);
}

// Which service a request is for, the path below it, and whether it may come without a key.
struct Target {
  std::string service;  // "auth", "rest", "storage", "functions"; empty for none
  std::string sub;
  bool keyless = false;
};

Target target_of(const http::Request& req) {
  const std::string& path = req.path;
  if (starts(path, "/auth/v1/")) {
    // Links in mails are opened by a browser, which sends no key.
    const std::string sub = path.substr(8);
    return {"auth", sub, sub == "/verify" && req.method == "GET"};
  }
  if (starts(path, "/rest/v1/") || path == "/rest/v1") return {"rest", path.substr(8), false};
  if (starts(path, "/storage/v1/")) {
    // A signed address is its own permission: it works in a plain link.
    const std::string sub = path.substr(11);
    return {"storage", sub, starts(sub, "/object/sign/") && req.method == "GET"};
  }
  if (starts(path, "/functions/v1/")) return {"functions", path.substr(14), false};
  return {};
}

// Whether the request's body is JSON that the service will read (files are not).
bool json_body(const Target& t, const http::Request& req) {
  if (req.body.empty()) return false;
  if (t.service != "storage") return true;
  return req.method == "DELETE" || (req.method == "POST" && starts(t.sub, "/object/sign/"));
}

// A JSON body nested deeper than any the page sends, refused before anything recurses over it.
http::Response too_deep(const std::string& service) {
  if (service == "rest") return RestBridge::json_too_deep();
  if (service == "auth") return auth::to_response(auth::auth_errors::json_too_deep());
  if (service == "storage") return storage::to_response(storage::storage_errors::json_too_deep());
  return functions::function_errors::json_too_deep();
}

bool key_refused(const Identity& id) {
  return id.problem == IdentityProblem::no_api_key || id.problem == IdentityProblem::bad_api_key;
}

// Accounts and edge functions take small JSON documents; tables and files take up to the
// server's own limit (a large farm's backup).
constexpr std::size_t kSmallBodyLimit = 1u << 20;

http::Response route(Gateway& g, http::Request& req, std::string& service) {
  const std::string& path = req.path;
  if (req.method == "OPTIONS") return preflight(g.settings, req);
  if (path == "/health" || path == "/auth/v1/health") return health(g, req);

  const Target t = target_of(req);
  if (t.service.empty()) {
    return http::json_response(404, R"({"message":"no Route matched with those values"})");
  }
  service = t.service;
  Identity id = identify(req, g.secret, g.anon_key, !t.keyless, g.tokens);
  if (key_refused(id)) return key_problem(id);
  if (json_body(t, req) && !json_nesting_within(req.body)) return too_deep(t.service);
  if (t.service == "auth") return auth::handle_auth(g, req, t.sub, id);
  if (t.service == "rest") {
    if (auto refused = functions::peek_rate_refusal(g, req, t.sub)) return *refused;
    return rest(g, req, t.sub, id);
  }
  if (t.service == "storage") return storage::handle_storage(g, req, t.sub, id);
  return functions::run_function(g, g.functions, req, t.sub, id);
}

}  // namespace

http::Response handle_request(Gateway& g, http::Request& req) {
  const auto started = std::chrono::steady_clock::now();
  std::string service;
  http::Response res;
  try {
    res = route(g, req, service);
  } catch (const SessionEnded&) {
    res = session_ended(service);
  } catch (const db::DbError& e) {
    if (e.busy()) {
      log_event("warn", "database share busy", {{"service", service}, {"path", req.path}});
      res = user_facing_answer(service, db::share_busy());
    } else if (e.outcome_unknown()) {
      g.database_was_down = true;
      log_event("warn", "commit outcome unknown",
                {{"service", service}, {"error", loggable_error(req.path, e.what())}});
      res = outcome_unknown(service);
    } else if (e.connection_lost()) {
      g.database_was_down = true;
      log_event("warn", "database unreachable",
                {{"service", service}, {"error", loggable_error(req.path, e.what())}});
      res = database_down(service);
    } else if (auto plain = db::user_facing(e.sqlstate())) {
      res = user_facing_answer(service, *plain);
    } else if (bad_input(e)) {
      res = bad_text(service, e);
    } else {
      log_event("error", "database error",
                {{"service", service},
                 {"sqlstate", e.sqlstate()},
                 {"error", loggable_error(req.path, e.what())}});
      res = http::json_response(
          500,
          json{{"code", e.sqlstate()}, {"message", "Internal error while talking to the database."}}
              .dump());
    }
  } catch (const std::exception& e) {
    log_event("error", "request failed",
              {{"service", service}, {"error", loggable_error(req.path, e.what())}});
    res = http::json_response(500, R"({"message":"Internal server error."})");
  } catch (...) {
    log_event("error", "request failed", {{"service", service}, {"path", req.path}});
    res = http::json_response(500, R"({"message":"Internal server error."})");
  }
  add_cors_headers(g.settings, req, res);
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // The path only: queries can carry tokens (signed addresses, mail links) and personal data.
  log_event(res.status >= 500 ? "error" : "info", "request",
            {{"method", req.method},
             {"path", req.path},
             {"status", res.status},
             {"ms", static_cast<double>(static_cast<long long>(ms * 100)) / 100}});
  return res;
}

std::optional<http::Response> admit_request(const Gateway& g, const http::Request& head) {
  if (head.method == "OPTIONS") return std::nullopt;
  const Target t = target_of(head);
  if (t.service.empty()) return std::nullopt;
  if (!t.keyless) {
    const Identity id = identify_api_key(head, g.secret, g.anon_key, g.tokens);
    if (key_refused(id)) {
      auto res = key_problem(id);
      add_cors_headers(g.settings, head, res);
      log_event("warn", "request refused", {{"status", res.status}, {"reason", "api key"}});
      return res;
    }
  }
  const std::string length = head.header("content-length");
  const bool small_service = t.service == "auth" || t.service == "functions";
  if (small_service && !length.empty() &&
      length.find_first_not_of("0123456789") == std::string::npos &&
      (length.size() > 7 || std::stoul(length) > kSmallBodyLimit)) {
    return refusal_response(g, head, 413, "The request body is larger than 1 MiB.");
  }
  return std::nullopt;
}

http::Response refusal_response(const Gateway& g, const http::Request& req, int status,
                                const std::string& message) {
  auto res = http::json_response(
      status, json{{"code", std::to_string(status)}, {"message", message}}.dump());
  add_cors_headers(g.settings, req, res);
  log_event("warn", "request refused", {{"status", status}, {"reason", message}});
  return res;
}

}  // namespace corralix::cloud
