/*
 * Works out where the data folder lies and, on request, creates it. An override wins outright;
 * otherwise the folder beside the project is taken if something exists there, with the
 * executable's own folder as the fallback. The choice is made afresh from the disk at each call,
 * so it can change once a folder appears.
 */
#include "commands/data_files/host_paths.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "commands/data_files/file_io.hpp"

#ifndef CORRALIX_PROJECT_DIR
#define CORRALIX_PROJECT_DIR ""
#endif

namespace corralix::data_files {

namespace fs = std::filesystem;

namespace {

// Gives nothing for an empty path or a bare root. A trailing separator is dropped first, so
// "/a/b/" and "/a/b" both give "/a"; a lone name such as "b" gives an empty path, not nothing.
std::optional<fs::path> parent_of(fs::path p) {
  if (!p.empty() && !p.has_filename()) p = p.parent_path();  // a trailing separator
  if (p.empty() || p == p.root_path()) return std::nullopt;
  return p.parent_path();
}

fs::path executable_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  auto parent = parent_of(exe);
  if (!parent || parent->empty()) return ".";
  return *parent;
}

}  // namespace

HostPaths built_in_host_paths() {
  HostPaths paths{fs::path(CORRALIX_PROJECT_DIR), std::nullopt};
#ifdef CORRALIX_TEST_SEAMS
  // Window tests keep each run's data files in a folder of their own.
  if (const char* dir = std::getenv("CORRALIX_TEST_DATA_DIR"); dir && *dir)
    paths.data_dir_override = fs::path(dir);
  // ... and their own project folder, whose parent holds the spreadsheet export's key file.
  if (const char* dir = std::getenv("CORRALIX_TEST_PROJECT_DIR"); dir && *dir)
    paths.project_dir = fs::path(dir);
#endif
  return paths;
}

fs::path data_dir(const HostPaths& paths) {
  if (paths.data_dir_override) return *paths.data_dir_override;
  auto parent = parent_of(paths.project_dir);
  // With an empty parent this joins to plain "data", relative to the working directory, the same
  // as with no parent.
  fs::path first = parent ? *parent / "data" : fs::path("data");
  if (path_exists(first)) return first;
  return executable_folder() / "data";
}

Result<fs::path> ensure_data_dir(const HostPaths& paths) {
  fs::path dir = data_dir(paths);
  if (!path_exists(dir)) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Result<fs::path>::failure(os_error_text(ec.value()));
  }
  return dir;
}

std::optional<fs::path> legacy_health_plan_path(const HostPaths& paths) {
  auto parent = parent_of(paths.project_dir);
  if (!parent) return std::nullopt;
  auto grandparent = parent_of(*parent);
  if (!grandparent) return std::nullopt;
  return *grandparent / "data" / "plan_sanitario.json";
}

}  // namespace corralix::data_files
