#include "base/rest_bridge.hpp"

#include <shared_mutex>

#include "base/caller_transaction.hpp"
#include "http/url.hpp"

// The build defines CORRALIX_HAVE_REST when the /rest/v1 library is part of it.
#ifdef CORRALIX_HAVE_REST
#include "rest/api_error.hpp"
#include "rest/handler.hpp"
#endif

namespace corralix::cloud {

#ifdef CORRALIX_HAVE_REST

namespace {

http::Response to_http(rest::HttpResponse res) {
  http::Response out;
  out.status = res.status;
  for (auto& [name, value] : res.headers) out.headers[name] = value;
  out.body = std::move(res.body);
  return out;
}

}  // namespace

struct RestBridge::State {
  mutable std::shared_mutex mutex;
  std::shared_ptr<const rest::SchemaCache> cache;
};

RestBridge::RestBridge() : state_(std::make_unique<State>()) {}
RestBridge::~RestBridge() = default;

void RestBridge::reload(PGconn* conn) {
  auto fresh = std::make_shared<const rest::SchemaCache>(rest::load_schema_cache(conn));
  std::unique_lock lock(state_->mutex);
  state_->cache = std::move(fresh);
}

bool RestBridge::loaded() const {
  std::shared_lock lock(state_->mutex);
  return state_->cache != nullptr;
}

bool RestBridge::runs_as_job(const http::Request& request, const std::string& path) const {
  if (request.method != "POST") return false;
  const std::string name = http::percent_decode(path);
  if (name.rfind("/rpc/", 0) != 0) return false;
  std::shared_lock lock(state_->mutex);
  return state_->cache && state_->cache->runs_as_job(name.substr(5));
}

http::Response RestBridge::handle(const http::Request& request, const std::string& path,
                                  const Identity& identity, PGconn* conn,
                                  const Settings& settings) {
  if (identity.problem == IdentityProblem::expired_token) {
    return to_http(rest::to_response(rest::errors::jwt_expired()));
  }
  if (identity.problem == IdentityProblem::bad_token) {
    return to_http(rest::to_response(rest::errors::jwt_invalid(identity.message)));
  }
  std::shared_ptr<const rest::SchemaCache> cache;
  {
    std::shared_lock lock(state_->mutex);
    cache = state_->cache;
  }
  if (!cache) {
    reload(conn);
    std::shared_lock lock(state_->mutex);
    cache = state_->cache;
  }
  rest::HttpRequest req{request.method, path, request.query, request.headers, request.body};
  rest::RestSettings rest_settings;
  rest_settings.max_rows = settings.max_rows;
  return to_http(
      rest::handle(req, context_of(identity.caller, settings), conn, *cache, rest_settings));
}

http::Response RestBridge::database_down() {
  return to_http(rest::to_response(rest::errors::database_unreachable()));
}

http::Response RestBridge::session_ended() {
  return to_http(rest::to_response(rest::errors::session_ended()));
}

http::Response RestBridge::outcome_unknown() {
  return to_http(rest::to_response(rest::errors::commit_outcome_unknown()));
}

http::Response RestBridge::json_too_deep() {
  return to_http(
      rest::to_response(rest::errors::invalid_body("The request body is nested too deeply")));
}

#else

struct RestBridge::State {};
RestBridge::RestBridge() : state_(std::make_unique<State>()) {}
RestBridge::~RestBridge() = default;
void RestBridge::reload(PGconn*) {}
bool RestBridge::loaded() const { return true; }
bool RestBridge::runs_as_job(const http::Request&, const std::string&) const { return false; }
http::Response RestBridge::handle(const http::Request&, const std::string&, const Identity&,
                                  PGconn*, const Settings&) {
  return http::json_response(
      501, R"({"code":"PGRST000","message":"Table queries are not available in this build.",)"
           R"("details":null,"hint":null})");
}
http::Response RestBridge::json_too_deep() {
  return http::json_response(
      400, R"({"code":"PGRST102","message":"The request body is nested too deeply"})");
}
http::Response RestBridge::session_ended() {
  return http::json_response(401, R"({"code":"PGRST301","message":"JWT session has ended"})");
}
http::Response RestBridge::database_down() {
  return http::json_response(503, R"({"code":"PGRST001","message":"Database unavailable."})");
}
http::Response RestBridge::outcome_unknown() {
  return http::json_response(
      503, R"({"code":"PGRST001","message":"The outcome of the change is unknown."})");
}

#endif

}  // namespace corralix::cloud
