#pragma once
#include "shell/command.hpp"

namespace corralix {

/// The application's single command handler: matches the whole name against the command table,
/// reads the arguments in table order and answers through the request's reply. Returns false
/// when the name is not in the table (the shell then answers "Command {name} not found").
bool invoke_handler(shell::AppHandle& app, shell::CommandRequest& request);

}  // namespace corralix
