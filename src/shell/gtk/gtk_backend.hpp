#pragma once
// The WebKitGTK engine of the shell. Nothing outside src/shell/gtk includes GTK or WebKit.

#include <memory>

#include "shell/backend.hpp"

namespace corralix::shell::gtk {

/// A backend over GTK 3 and WebKitGTK. Call once per process, on the main thread.
std::unique_ptr<Backend> make_backend();

}  // namespace corralix::shell::gtk
