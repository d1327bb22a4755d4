/*
 * Builds the fixed refusals of the accounts endpoints and turns them into HTTP answers. Each small
 * function returns an AuthError holding a status, a machine-readable code and a text; routes.cpp
 * wraps it in a Failure and throws it, and handle_auth passes what it catches to to_response. That
 * function alone knows the JSON shape and the headers, so a new error needs only a new function
 * here unless it wants extra fields. No state is kept between calls.
 */
#include "auth/auth_error.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace corralix::cloud::auth {

namespace {
// Milliseconds; to_response sets it on 429 answers only.
constexpr int kRefusalHoldMs = 1000;
}  // namespace

namespace auth_errors {
AuthError invalid_credentials() {
  return {400, "invalid_credentials", "Invalid login credentials"};
}
AuthError email_not_confirmed() { return {400, "email_not_confirmed", "Email not confirmed"}; }
AuthError user_already_exists() { return {422, "user_already_exists", "User already registered"}; }
AuthError email_exists() {
  return {422, "email_exists", "A user with this email address has already been registered"};
}
// Another account's address reads as this one on screen. The page shows the text as it comes.
AuthError email_look_alike() {
  return {422, "email_look_alike",
          "Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo "
          "escribiste bien."};
}
// to_response compares with this exact code to add its list of reasons, so a renamed code must
// change there too. The 6 in the text has to agree with kMinPassword in routes.cpp.
AuthError weak_password() {
  return {422, "weak_password", "Password should be at least 6 characters."};
}
// The 72 has to agree with kMaxPassword in routes.cpp. Several errors share validation_failed, so
// a client can tell them apart only by their text.
AuthError password_too_long() {
  return {422, "validation_failed", "Password cannot be longer than 72 characters"};
}
AuthError same_password() {
  return {422, "same_password", "New password should be different from the old password."};
}
AuthError invalid_email() {
  return {400, "validation_failed", "Unable to validate email address: invalid format"};
}
AuthError missing_email() {
  return {400, "validation_failed", "To signup, please provide your email"};
}
AuthError missing_password() {
  return {422, "validation_failed", "Signup requires a valid password"};
}
AuthError refresh_token_not_found() {
  return {400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found"};
}
AuthError refresh_token_already_used() {
  return {400, "refresh_token_already_used", "Invalid Refresh Token: Already Used"};
}
AuthError no_authorization() {
  return {401, "no_authorization", "This endpoint requires a valid Bearer token"};
}
// The reason goes to the client word for word; require_user passes the message of the failed
// identity check.
AuthError bad_jwt(const std::string& why) { return {403, "bad_jwt", why}; }
AuthError session_not_found() {
  return {403, "session_not_found", "Session from session_id claim in JWT does not exist"};
}
AuthError user_not_found() {
  return {403, "user_not_found", "User from sub claim in JWT does not exist"};
}
AuthError not_admin() { return {403, "not_admin", "User not allowed"}; }
AuthError otp_expired() { return {403, "otp_expired", "Email link is invalid or has expired"}; }
AuthError unsupported_grant() { return {400, "unsupported_grant_type", "unsupported_grant_type"}; }
AuthError bad_json() { return {400, "bad_json", "Could not parse request body as JSON"}; }
// The wait is given twice, in the text and as retry_after_seconds, which to_response turns into
// the Retry-After header.
AuthError email_send_rate_limit(int seconds) {
  return {429, "over_email_send_rate_limit",
          "For security purposes, you can only request this after " + std::to_string(seconds) +
              " seconds.",
          seconds};
}
AuthError request_rate_limit(int seconds) {
  return {429, "over_request_rate_limit", "Request rate limit reached", seconds};
}
AuthError json_too_deep() { return {400, "bad_json", "The request body is nested too deeply"}; }
// Takes the name of the field, not its value, so the refused text is not echoed back.
AuthError nul_in_text(const std::string& field) {
  return {400, "validation_failed", "The field " + field + " must not contain a NUL character"};
}
// Shares the code not_admin with the error above it; only the text tells that a paired device was
// the reason.
AuthError device_session() {
  return {403, "not_admin", "A paired device's session cannot change the account"};
}
AuthError email_change_unsupported() {
  return {422, "validation_failed", "Changing the email address is not supported"};
}
AuthError not_found() { return {404, "not_found", "Not found"}; }
AuthError database_unavailable() {
  return {503, "unexpected_failure",
          "The database is not reachable right now; nothing was changed. Try again in a moment."};
}
}  // namespace auth_errors

// The code is sent under both "code" and "error_code", so a client may read either one.
http::Response to_response(const AuthError& error) {
  nlohmann::json body = {{"code", error.code}, {"error_code", error.code}, {"msg", error.message}};
  // Adds {"reasons": ["length"]}; length is the one reason given because check_password tests
  // nothing else about strength.
  if (error.code == "weak_password") body["weak_password"] = {{"reasons", {"length"}}};
  auto r = http::json_response(error.status, body.dump());
  r.headers["X-Supabase-Api-Version"] = "2024-01-01";
  if (error.status == 503) r.headers["Retry-After"] = "1";
  if (error.status == 429) {
    // An error built without a wait has 0 here, which would invite an immediate retry: 0 is sent
    // as "1", while 42 stays "42".
    r.headers["Retry-After"] = std::to_string(std::max(1, error.retry_after_seconds));
    // A client refused for asking too often waits a moment for the answer, so one that asks
    // again as soon as it is answered costs the server little.
    r.hold_ms = kRefusalHoldMs;
  }
  return r;
}

}  // namespace corralix::cloud::auth
