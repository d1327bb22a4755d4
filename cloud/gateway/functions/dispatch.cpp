/*
 * Runs one edge function by name. The name is looked up first, then the identity and, where
 * required, the session are checked, and the body is parsed last, so a handler starts only after
 * all of these pass.
 */
#include "functions/dispatch.hpp"

#include "base/caller_transaction.hpp"
#include "base/gateway.hpp"
#include "functions/function_error.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;
namespace errs = function_errors;

http::Response run_function(Gateway& g, const Registry& registry, const http::Request& req,
                            const std::string& name, const Identity& id) {
  auto found = registry.find(name);
  if (found == registry.end()) return errs::not_found();
  // A bad token is refused even for functions that need no user.
  if (id.problem != IdentityProblem::none) return errs::invalid_jwt();
  if (found->second.require_user) {
    bool alive = false;
    if (id.caller.role == "authenticated") {
      // The lease ends with this block, before the handler takes a connection of its own from the
      // pool.
      auto lease = g.pool->acquire(id.caller.share);
      alive = db::session_alive(lease.get(), context_of(id.caller, g.settings));
    }
    if (!alive) return errs::invalid_jwt();
  }
  FunctionRequest fr;
  fr.method = req.method;
  fr.headers = req.headers;
  fr.remote_address = req.remote_address;
  fr.caller = id.caller;
  if (!req.body.empty()) {
    try {
      fr.body = json::parse(req.body);
    } catch (const json::exception&) {
      return errs::body_not_json();
    }
  }
  FunctionResponse out = found->second.run(fr, g);
  http::Response res = http::json_response(out.status, out.body.dump());
  for (const auto& [name, value] : out.headers) res.headers[name] = value;
  return res;
}

}  // namespace corralix::cloud::functions
