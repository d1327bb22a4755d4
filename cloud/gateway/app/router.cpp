#include <chrono>

#include "app/cors.hpp"
#include "app/router.hpp"
#include "auth/auth_error.hpp"
#include "auth/routes.hpp"
#include "base/caller_transaction.hpp"
#include "base/log.hpp"
#include "db/connection.hpp"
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

http::Response health(Gateway& g) {
  try {
    auto lease = g.pool->acquire(std::chrono::seconds(2));
    db::exec(lease.get(), "SELECT 1");
    return http::json_response(200, R"({"status":"ok","database":"up"})");
  } catch (const db::DbError&) {
    return http::json_response(503, R"({"status":"degraded","database":"down"})");
  }
}

http::Response rest(Gateway& g, const http::Request& req, const std::string& path,
                    const Identity& id) {
  auto lease = g.pool->acquire();
  if (g.database_was_down.exchange(false)) g.rest.reload(lease.get());
  return g.rest.handle(req, path, id, lease.get(), g.settings);
}

http::Response route(Gateway& g, http::Request& req, std::string& service) {
  const std::string& path = req.path;
  if (req.method == "OPTIONS") return preflight(g.settings, req);
  if (path == "/health" || path == "/auth/v1/health") return health(g);

  if (starts(path, "/auth/v1/")) {
    service = "auth";
    const std::string sub = path.substr(8);
    // Links in mails are opened by a browser, which sends no key.
    const bool keyless = sub == "/verify" && req.method == "GET";
    Identity id = identify(req, g.secret, g.anon_key, !keyless);
    if (id.problem == IdentityProblem::no_api_key || id.problem == IdentityProblem::bad_api_key) {
      return key_problem(id);
    }
    return auth::handle_auth(g, req, sub, id);
  }
  if (starts(path, "/rest/v1/") || path == "/rest/v1") {
    service = "rest";
    Identity id = identify(req, g.secret, g.anon_key, true);
    if (id.problem == IdentityProblem::no_api_key || id.problem == IdentityProblem::bad_api_key) {
      return key_problem(id);
    }
    return rest(g, req, path.substr(8), id);
  }
  if (starts(path, "/storage/v1/")) {
    service = "storage";
    const std::string sub = path.substr(11);
    // A signed address is its own permission: it works in a plain link.
    const bool keyless = starts(sub, "/object/sign/") && req.method == "GET";
    Identity id = identify(req, g.secret, g.anon_key, !keyless);
    if (id.problem == IdentityProblem::no_api_key || id.problem == IdentityProblem::bad_api_key) {
      return key_problem(id);
    }
    return storage::handle_storage(g, req, sub, id);
  }
  if (starts(path, "/functions/v1/")) {
    service = "functions";
    Identity id = identify(req, g.secret, g.anon_key, true);
    if (id.problem == IdentityProblem::no_api_key || id.problem == IdentityProblem::bad_api_key) {
      return key_problem(id);
    }
    return functions::run_function(g, g.functions, req, path.substr(14), id);
  }
  return http::json_response(404, R"({"message":"no Route matched with those values"})");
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
    if (e.connection_lost()) {
      g.database_was_down = true;
      log_event("warn", "database unreachable", {{"service", service}, {"error", e.what()}});
      res = database_down(service);
    } else {
      log_event("error", "database error",
                {{"service", service}, {"sqlstate", e.sqlstate()}, {"error", e.what()}});
      res = http::json_response(
          500,
          json{{"code", e.sqlstate()}, {"message", "Internal error while talking to the database."}}
              .dump());
    }
  } catch (const std::exception& e) {
    log_event("error", "request failed", {{"service", service}, {"error", e.what()}});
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

http::Response refusal_response(const Gateway& g, const http::Request& req, int status,
                                const std::string& message) {
  auto res = http::json_response(
      status, json{{"code", std::to_string(status)}, {"message", message}}.dump());
  add_cors_headers(g.settings, req, res);
  log_event("warn", "request refused", {{"status", status}, {"reason", message}});
  return res;
}

}  // namespace corralix::cloud
