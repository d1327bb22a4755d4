#pragma once
// Where the host keeps its data folder.

#include <filesystem>
#include <optional>

#include "commands/result.hpp"

namespace corralix::data_files {

/// The host's path settings. `project_dir` is fixed when the program is built; its parent holds
/// the first candidate for the data folder and its grandparent the legacy health-plan file.
/// `data_dir_override` (developer tool and tests) names the data folder outright.
struct HostPaths {
  std::filesystem::path project_dir;
  std::optional<std::filesystem::path> data_dir_override;
};

/// The settings as built into the program.
HostPaths built_in_host_paths();

/// The data folder: `data` beside the project folder when anything exists there, otherwise
/// `data` next to the executable. The folder may not exist.
std::filesystem::path data_dir(const HostPaths& paths);

/// The data folder, created (with its parents) when nothing exists there; the error is the
/// system's text alone.
Result<std::filesystem::path> ensure_data_dir(const HostPaths& paths);

/// `plan_sanitario.json` in the `data` folder of the project folder's grandparent, if it has one.
std::optional<std::filesystem::path> legacy_health_plan_path(const HostPaths& paths);

}  // namespace corralix::data_files
