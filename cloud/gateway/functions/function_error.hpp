#pragma once
// Every error /functions/v1 itself answers (before or around a function), in the words its
// clients know. A function's own refusals use functions::error() with its message.
#include <string>

#include "http/message.hpp"

namespace corralix::cloud::functions::function_errors {

http::Response not_found();
http::Response invalid_jwt();
http::Response body_not_json();
http::Response database_unavailable();
http::Response json_too_deep();

}  // namespace corralix::cloud::functions::function_errors
