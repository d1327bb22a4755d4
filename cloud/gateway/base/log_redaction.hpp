#pragma once
// Requests whose bodies carry a secret the log must never hold (a profile's PIN): of those, the
// log keeps method, path and status, never an error text, since a database error may quote the
// values it was given.
#include <string>

namespace corralix::cloud {

// Whether a request to `path` carries a PIN in its body.
bool carries_secret(const std::string& path);

// The error text to log for a request to `path`: `text`, or "[redacted]".
std::string loggable_error(const std::string& path, const std::string& text);

}  // namespace corralix::cloud
