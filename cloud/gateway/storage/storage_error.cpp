/*
 * Builds the storage error values and turns one into an HTTP answer. The factories only fill in a
 * status, a code and a message; nothing is sent or thrown here, and a caller passes the value to
 * `to_response` to get the JSON body. Several errors share a code, so the message is what
 * separates them.
 */
#include "storage/storage_error.hpp"

#include <nlohmann/json.hpp>

namespace corralix::cloud::storage {

namespace storage_errors {
StorageError not_found() { return {404, "not_found", "Object not found"}; }
StorageError route_not_found() { return {404, "not_found", "Not found"}; }
StorageError bucket_not_found() { return {404, "not_found", "Bucket not found"}; }
StorageError invalid_key(const std::string& name) {
  return {400, "InvalidKey", "Invalid key: " + name};
}
StorageError invalid_jwt(const std::string& why) { return {400, "InvalidJWT", why}; }
// Shares status and code with `invalid_jwt`, so a client can tell an ended session only by the
// message.
StorageError session_ended() { return {400, "InvalidJWT", "Session has ended"}; }
// Same status and code as `unauthorized`, but with the fixed wording PostgreSQL uses when a
// row-level security policy refuses an insert.
StorageError anonymous_write() {
  return {403, "Unauthorized", "new row violates row-level security policy"};
}
StorageError duplicate() { return {409, "Duplicate", "The resource already exists"}; }
StorageError unauthorized(const std::string& why) { return {403, "Unauthorized", why}; }
StorageError malformed_multipart() { return {400, "InvalidRequest", "Malformed multipart body"}; }
StorageError no_file() { return {400, "InvalidRequest", "The form holds no file"}; }
StorageError prefixes_body() {
  return {400, "InvalidRequest", "The body must be JSON with a list of prefixes"};
}
StorageError body_not_json() { return {400, "InvalidRequest", "The body must be JSON"}; }
StorageError expires_in_type() {
  return {400, "InvalidRequest", "expiresIn must be a number of seconds"};
}
StorageError expires_in_range() {
  return {400, "InvalidRequest", "expiresIn must be between 1 second and 10 years"};
}
StorageError paths_not_list() { return {400, "InvalidRequest", "paths must be a list"}; }
StorageError signature_mismatch() {
  return {400, "InvalidSignature", "The signature does not match this object"};
}
StorageError database_unavailable() {
  return {503, "DatabaseUnavailable",
          "The database is not reachable right now; nothing was changed. Try again in a moment."};
}
StorageError json_too_deep() {
  return {400, "InvalidRequest", "The request body is nested too deeply"};
}
}  // namespace storage_errors

// The status is sent twice, as the HTTP status and as a string in the body: `duplicate()` gives
// 409 with `"statusCode":"409"` and `"error":"Duplicate"`.
http::Response to_response(const StorageError& e) {
  auto r = http::json_response(
      e.status,
      nlohmann::json{
          {"statusCode", std::to_string(e.status)}, {"error", e.error}, {"message", e.message}}
          // A refused name may hold bytes that are not UTF-8.
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // Among the factories above only `database_unavailable` has status 503; the header tells clients
  // to wait one second before retrying.
  if (e.status == 503) r.headers["Retry-After"] = "1";
  return r;
}

}  // namespace corralix::cloud::storage
