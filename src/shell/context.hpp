#pragma once
// The application context: everything the shell builds the running application from.

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/embedded_frontend.hpp"
#include "shell/permissions.hpp"

namespace corralix::shell {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string page;  // a page of the embedded files, such as "index.html"
  int width = 800;
  int height = 600;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;
  std::string frontend_dist;
  std::string dev_url;
  std::vector<std::string> installer_icons;
  nlohmann::json plugins;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct Icon {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> rgba;  // width * height * 4 bytes
};

struct Context {
  AppConfig config;
  PackageInfo package;
  Icon icon;
  EmbeddedFrontend frontend;
  PermissionTable permissions;
};

/// The local origin the page is served from, and the origin of the IPC script's HTTP attempt.
inline constexpr const char* kLocalScheme = "corralix";
inline constexpr const char* kLocalOrigin = "corralix://localhost";
inline constexpr const char* kIpcScheme = "ipc";
inline constexpr const char* kIpcOrigin = "ipc://localhost";
/// Begins every answer on the message channel (the page script tests for character 1), so the
/// page tells the host's answers from the channel's own failures.
inline constexpr const char* kAnswerMark = "\x01";

}  // namespace corralix::shell
