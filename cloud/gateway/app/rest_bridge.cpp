/*
 * Holds the current schema cache and translates between the gateway's HTTP types and those of the
 * table query library. Reloads swap in a whole new cache while requests keep the one they started
 * with. Without CORRALIX_HAVE_REST, stubs take their place and requests get 501.
 */
#include "app/rest_bridge.hpp"

#include <shared_mutex>

// The build defines CORRALIX_HAVE_REST when the /rest/v1 library is part of it.
#ifdef CORRALIX_HAVE_REST
#include "rest/handler.hpp"
#endif

namespace corralix::cloud {

#ifdef CORRALIX_HAVE_REST

// The mutex guards the pointer only; the cache behind it is const and shared by running requests.
struct RestBridge::State {
  mutable std::shared_mutex mutex;
  std::shared_ptr<const rest::SchemaCache> cache;
};

RestBridge::RestBridge() : state_(std::make_unique<State>()) {}
// Defined here because State is incomplete in the header.
RestBridge::~RestBridge() = default;

void RestBridge::reload(PGconn* conn) {
  // Loaded before locking, so requests go on meanwhile; if it throws, the old cache stays.
  auto fresh = std::make_shared<const rest::SchemaCache>(rest::load_schema_cache(conn));
  std::unique_lock lock(state_->mutex);
  state_->cache = std::move(fresh);
}

bool RestBridge::loaded() const {
  std::shared_lock lock(state_->mutex);
  return state_->cache != nullptr;
}

http::Response RestBridge::handle(const http::Request& request, const std::string& path,
                                  const Caller& caller, PGconn* conn, long long max_rows) {
  std::shared_ptr<const rest::SchemaCache> cache;
  {
    std::shared_lock lock(state_->mutex);
    // This copy keeps the cache alive should a reload replace it mid-request.
    cache = state_->cache;
  }
  if (!cache) {
    // Called with no lock held, since reload takes the same mutex exclusively.
    reload(conn);
    std::shared_lock lock(state_->mutex);
    cache = state_->cache;
  }
  rest::HttpRequest req{request.method, path, request.query, request.headers, request.body};
  rest::Caller who{caller.role, caller.claims.dump()};
  rest::RestSettings settings;
  settings.max_rows = max_rows;
  rest::HttpResponse res = rest::handle(req, who, conn, *cache, settings);
  http::Response out;
  out.status = res.status;
  for (auto& [name, value] : res.headers) out.headers[name] = value;
  out.body = std::move(res.body);
  return out;
}

#else

struct RestBridge::State {};
RestBridge::RestBridge() : state_(std::make_unique<State>()) {}
RestBridge::~RestBridge() = default;
void RestBridge::reload(PGconn*) {}
bool RestBridge::loaded() const { return true; }
http::Response RestBridge::handle(const http::Request&, const std::string&, const Caller&, PGconn*,
                                  long long) {
  return http::json_response(
      501, R"({"code":"PGRST000","message":"Table queries are not available in this build.",)"
           R"("details":null,"hint":null})");
}

#endif

}  // namespace corralix::cloud
