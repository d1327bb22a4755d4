#pragma once
// The update commands as the command table calls them.

#include <memory>
#include <string>

#include "shell/command.hpp"

namespace corralix::app_updates {

/// `get_runtime_info`: the compact JSON text of the runtime information.
std::string get_runtime_info(shell::AppHandle& app);

/// The three async commands: each starts a task on the update runtime and returns at once;
/// the task answers through the reply (or, for a successful install, ends the process).
void start_check_for_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply);
void start_download_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply);
void start_install_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply);

}  // namespace corralix::app_updates
