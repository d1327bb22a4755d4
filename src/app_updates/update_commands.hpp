#pragma once
// The bodies of the update commands, free of the shell: the check, the download and the install.

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app_updates/update_info.hpp"
#include "app_updates/update_state.hpp"

namespace corralix::app_updates {

/// The update settings as built, read afresh by each command.
struct UpdateConfig {
  std::string version;
  std::string endpoints;
  std::string public_key;
  bool allow_http = false;
};

UpdateConfig built_update_config();

/// Either the reply or the error text the command fails with.
using UpdateReply = std::variant<AppUpdateInfo, std::string>;

RuntimeInfo runtime_info(const UpdateConfig& config);

UpdateReply check_for_app_update(const UpdateConfig& config, AppUpdateState& state);

/// `emit` sends one "app-update-download" payload (JSON text).
UpdateReply download_pending_update(const UpdateConfig& config, AppUpdateState& state,
                                    const std::function<void(std::string)>& emit);

/// On success the installer has started and `exit` was called with 0; nothing is returned then
/// (null). Otherwise the error text.
std::optional<std::string> install_app_update(AppUpdateState& state,
                                              const std::function<void(int)>& exit);

}  // namespace corralix::app_updates
