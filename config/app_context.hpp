#pragma once
// The built-in configuration of the application and the context the shell is built from.

#include <string>

#include "shell/context.hpp"
#include "shell/embedded_frontend.hpp"
#include "shell/permissions.hpp"

namespace corralix::config {

/// The header policy as configured: the hosted database service as a wildcard source over its
/// domain (its own origin when local), then the rate, token and Google APIs services.
std::string content_security_policy();

/// The hosted database service's source in a policy, from its address.
std::string wildcard_source(const std::string& address);

/// The permission table: the grants for window "main" from local pages and the two global scopes.
shell::PermissionTable permission_table();

/// The default window icon, 32 × 32 RGBA.
shell::Icon window_icon();

/// The whole context; throws std::runtime_error when a built-in value is malformed.
shell::Context build_app_context(shell::EmbeddedFrontend frontend);

}  // namespace corralix::config
