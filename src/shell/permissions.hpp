#pragma once
// The command permission table: which shell and plug-in commands the page may call, from which
// window and kind of page, and the folder and address scopes of the file service and the opener.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace corralix::shell {

struct CommandGrant {
  enum class Origin { Local, Remote };
  Origin origin = Origin::Local;
  std::string remote_pattern;         // for remote grants: the page origins they admit
  std::vector<std::string> windows;   // glob patterns over window labels
  std::vector<std::string> webviews;  // glob patterns over web-view labels
  std::optional<int> scope;           // into `command_scopes`
};

struct GlobalScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// Looks a command up by its name as the page sent it, without a copy.
struct CommandNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};
using GrantsByCommand =
    std::unordered_map<std::string, std::vector<CommandGrant>, CommandNameHash, std::equal_to<>>;

struct PermissionTable {
  GrantsByCommand allowed;  // judged on every call
  GrantsByCommand denied;
  std::map<int, GlobalScope> command_scopes;
  std::map<std::string, GlobalScope> global_scopes;
  bool own_command_check = false;
  std::map<std::string, std::vector<std::string>> manifests;
};

/// Who is calling: the window and web view labels and whether the page came from our own assets.
struct CallSite {
  std::string window;
  std::string webview;
  bool local_page = false;
};

inline constexpr std::string_view kPluginPrefix = "plugin:";

/// Glob over labels: `*` any run, `?` one character; the whole text must match.
bool label_matches(std::string_view pattern, std::string_view label);

/// True when the table admits a "plugin:" call: a grant matches the call site and no denial does.
bool judge(const PermissionTable& table, std::string_view name, const CallSite& site);

std::string not_allowed_by_acl(std::string_view name);

/// The folders that the file scope's variables stand for.
struct Folders {
  std::string download;        // $DOWNLOAD
  std::string app_local_data;  // $APPLOCALDATA
  std::string cache;           // $CACHE
};

/// The file service's scope: the fs global scope plus the paths the dialogs added in this run.
class FsScope {
 public:
  FsScope(const GlobalScope& scope, Folders folders);

  /// The resolved path when it is admitted, else the error text "forbidden path: {path}".
  /// `base` is a folder variable name ("AppLocalData", "Download", "Cache") for relative paths.
  struct Verdict {
    bool admitted = false;
    std::string path;   // resolved
    std::string error;  // when refused
  };
  Verdict admit(std::string_view path, std::optional<std::string_view> base = {}) const;

  /// A path picked in a native dialog: admitted until the process ends.
  void allow_path(const std::string& path);

  const Folders& folders() const { return folders_; }

 private:
  std::vector<std::string> allow_, deny_;  // patterns with the variables replaced
  Folders folders_;
  mutable std::mutex mutex_;
  std::set<std::string> added_;
};

/// Path glob: `*` any run within one folder level, case ignored, whole path.
bool path_matches(std::string_view pattern, std::string_view path);

/// The opener's address check: null when admitted, else "Not allowed to open url {url}" (with
/// " with {program}" when a program was named).
std::optional<std::string> refuse_url(const GlobalScope& scope, std::string_view url,
                                      std::optional<std::string_view> with);

}  // namespace corralix::shell
