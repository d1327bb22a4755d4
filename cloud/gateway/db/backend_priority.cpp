/*
 * Tells whether a database process runs on this machine and reads or sets its nice value, where a
 * higher number means a lower priority. The setters check nothing about the pid, so
 * is_local_backend has to pass first.
 */
#include "db/backend_priority.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "db/connection.hpp"

namespace corralix::cloud::db {

std::optional<std::string> server_data_directory(PGconn* conn) {
  try {
    auto r = exec(conn, "SELECT current_setting('data_directory')");
    std::error_code ec;
    const auto data = std::filesystem::weakly_canonical(text(r.get(), 0, 0), ec);
    if (ec) return std::nullopt;
    return data.string();
  } catch (const DbError&) {
    return std::nullopt;
  }
}

bool is_local_backend(int pid, const std::string& data_directory) {
  if (pid <= 0 || data_directory.empty()) return false;
  std::error_code ec;
  const auto cwd = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
  return !ec && cwd == std::filesystem::path(data_directory);
}

std::optional<int> priority_of(int pid) {
  // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
  if (nice == -1 && errno != 0) return std::nullopt;
  return nice;
}

bool lower_priority(int pid, int normal) {
  // From 0 this gives 10; from 12 it gives 19, the weakest nice value, not 22.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(pid), std::min(19, normal + kLowerBy)) == 0;
}

bool restore_priority(int pid, int normal) {
  return setpriority(PRIO_PROCESS, static_cast<id_t>(pid), normal) == 0;
}

}  // namespace corralix::cloud::db
