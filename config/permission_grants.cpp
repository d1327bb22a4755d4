// The command permission table: every grant is for window "main" and the application's own pages.
#include <string_view>
#include <utility>

#include "config/app_context.hpp"

namespace corralix::config {

namespace {

// One plugin's name with its commands. Both fields only point at their data: the names are string
// literals, and the arrays behind the braced lists live as long as kAllowed, which is initialised
// from them directly. Copying a PartCommands does not copy the names or extend their life.
struct PartCommands {
  std::string_view part;
  std::initializer_list<std::string_view> commands;
};

// The allowed commands, by part: 117 keys.
const PartCommands kAllowed[] = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
      "shell_version"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"create", "exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
      "read_text_file_lines", "read_text_file_lines_next", "scope-app-index", "scope-app-recursive",
      "write", "write_file"}},
    {"http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"process", {"exit", "restart"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
      "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"available_monitors",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "theme",
      "title"}},
};

}  // namespace

// Builds a new table on each call and returns it by value, so a caller may change its copy without
// touching another's.
shell::PermissionTable permission_table() {
  shell::PermissionTable table;
  // This one grant is copied under each key, so a change here reaches all the commands. Its label
  // has to equal the one build_app_context gives the window.
  const shell::CommandGrant main_window{shell::CommandGrant::Origin::Local, {}, {"main"}, {}, {}};
  // The part keeps equal command names apart: "open" becomes "plugin:dialog|open" and
  // "plugin:fs|open".
  for (const auto& part : kAllowed)
    for (auto command : part.commands)
      table.allowed["plugin:" + std::string(part.part) + "|" + std::string(command)] = {
          main_window};

  using nlohmann::json;
  table.global_scopes["fs"].allow = {json{{"path", "$DOWNLOAD/*"}}, json{{"path", "$DOWNLOAD"}},
                                     json{{"path", "$APPLOCALDATA/*"}}, json{{"path", "$CACHE/*"}}};
  table.global_scopes["opener"].allow = {json{{"url", "mailto:*"}}, json{{"url", "tel:*"}},
                                         json{{"url", "http://*"}}, json{{"url", "https://*"}}};
  table.own_command_check = false;
  // The names are "core" and the fifteen parts of kAllowed, sixteen in all. The list is separate
  // from kAllowed, so a part added there has to be added here as well.
  for (auto name : {"core", "app", "event", "image", "menu", "path", "resources", "tray", "webview",
                    "window", "dialog", "fs", "http", "opener", "process", "updater"})
    table.manifests[name] = {};
  // Has to follow the loop, which would otherwise reset "core" to empty. The nine sets named here
  // belong to parts that also have their own empty entry.
  table.manifests["core"] = {"core:app:default",  "core:event:default",   "core:image:default",
                             "core:menu:default", "core:path:default",    "core:resources:default",
                             "core:tray:default", "core:webview:default", "core:window:default"};
  return table;
}

}  // namespace corralix::config
