/*
 * Declares the error value and the functions that make one for each refusal, plus the step that
 * turns a value into an HTTP answer. Callers pick a function, pass the value on, and call
 * to_response once at the edge, so handlers never write status codes or JSON themselves.
 */
#pragma once
// Every error /auth/v1 answers, with the status, code and text its clients know.
#include <string>

#include "http/message.hpp"

namespace corralix::cloud::auth {

// The functions fill this by position, as in {429, code, text, seconds}, so the order of the
// fields must not change. Leaving out the last one gives 0.
struct AuthError {
  int status;
  std::string code;
  std::string message;
  int retry_after_seconds = 0;  // for 429: when the client may try again
};

namespace auth_errors {
AuthError invalid_credentials();
AuthError email_not_confirmed();
AuthError user_already_exists();
AuthError email_exists();
AuthError email_look_alike();
AuthError weak_password();
AuthError password_too_long();
AuthError same_password();
AuthError invalid_email();
AuthError missing_email();
AuthError missing_password();
AuthError refresh_token_not_found();
AuthError refresh_token_already_used();
AuthError no_authorization();
AuthError bad_jwt(const std::string& why);
AuthError session_not_found();
AuthError user_not_found();
AuthError not_admin();
AuthError otp_expired();
AuthError unsupported_grant();
AuthError bad_json();
AuthError email_send_rate_limit(int seconds);
AuthError request_rate_limit(int seconds);
AuthError json_too_deep();
AuthError nul_in_text(const std::string& field);
AuthError device_session();
AuthError email_change_unsupported();
AuthError not_found();
AuthError database_unavailable();
}  // namespace auth_errors

http::Response to_response(const AuthError& error);

}  // namespace corralix::cloud::auth
