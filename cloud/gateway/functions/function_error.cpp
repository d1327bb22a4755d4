/*
 * Builds the fixed JSON error responses for the functions endpoint; run_function returns the first
 * three when the name, the caller or the body fails its check. The bodies differ in shape on
 * purpose of the wording clients know: some carry "code" and "message", others a single "error" or
 * "message".
 */
#include "functions/function_error.hpp"

#include <nlohmann/json.hpp>

namespace corralix::cloud::functions::function_errors {

using nlohmann::json;

http::Response not_found() {
  return http::json_response(
      404, json{{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}}.dump());
}

http::Response invalid_jwt() {
  return http::json_response(401, json{{"code", 401}, {"message", "Invalid JWT"}}.dump());
}

http::Response body_not_json() {
  return http::json_response(400, json{{"error", "The request body is not valid JSON."}}.dump());
}

http::Response json_too_deep() {
  return http::json_response(400, json{{"error", "The request body is nested too deeply."}}.dump());
}

http::Response database_unavailable() {
  auto r = http::json_response(
      503, json{{"message",
                 "The database is not reachable right now; nothing was changed. Try again in a "
                 "moment."}}
               .dump());
  // Asks the client to wait one second before it tries again.
  r.headers["Retry-After"] = "1";
  return r;
}

}  // namespace corralix::cloud::functions::function_errors
