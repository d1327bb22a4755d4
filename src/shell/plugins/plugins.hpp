#pragma once
// The shell's parts and plug-ins that the page may call, each reached as "plugin:{name}|{command}".

#include <memory>

#include "shell/app.hpp"

namespace corralix::shell::plugins {

/// The shell's own parts: `event` (listen, unlisten, emit, emit_to), `app` and `window` queries.
std::unique_ptr<Plugin> event();
std::unique_ptr<Plugin> app_info();
std::unique_ptr<Plugin> window();

std::unique_ptr<Plugin> fs();
std::unique_ptr<Plugin> opener();
std::unique_ptr<Plugin> http();
std::unique_ptr<Plugin> dialog();
std::unique_ptr<Plugin> process();
/// The self-updater's registration; its commands come with the update code.
std::unique_ptr<Plugin> updater();

}  // namespace corralix::shell::plugins
