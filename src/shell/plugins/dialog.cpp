// Native save and open dialogs. A picked path joins the file service's allowed paths for this run.
#include "shell/plugins/plugins.hpp"
#include "shell/test_seams.hpp"

namespace corralix::shell::plugins {

using nlohmann::json;

namespace {

// Reads leniently and rejects nothing: a missing or mistyped option becomes an empty string, false
// or an empty list, so a title of 5 gives an empty title.
DialogOptions read_options(const json& args, bool save) {
  DialogOptions o;
  o.save = save;
  const json options = args.is_object() && args.contains("options") && args["options"].is_object()
                           ? args["options"]
                           : json::object();
  auto text = [&](const char* key) {
    return options.contains(key) && options[key].is_string() ? options[key].get<std::string>()
                                                             : std::string();
  };
  o.title = text("title");
  o.default_path = text("defaultPath");
  // Comparing with the JSON value true accepts a boolean only; 1 or the string "true" leaves this
  // false.
  o.directory = options.contains("directory") && options["directory"] == true;
  if (options.contains("filters") && options["filters"].is_array()) {
    for (const auto& f : options["filters"]) {
      if (!f.is_object()) continue;
      FileFilter filter;
      if (f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
      // Extensions that are not strings are skipped one by one, and the filter is kept even if
      // none remain.
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const auto& e : f["extensions"])
          if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
      o.filters.push_back(std::move(filter));
    }
  }
  return o;
}

class Dialog final : public Plugin {
 public:
  std::string name() const override { return "dialog"; }
  bool handle(PluginCall& call) override {
    if (call.command != "save" && call.command != "open") return false;
    DialogOptions options = read_options(call.args, call.command == "save");
    std::optional<std::string> path;
    // Kept apart from `path` because a queued cancel is an answer with no path; testing `path`
    // alone would open a real dialog after it.
    bool answered = false;
#ifdef CORRALIX_TEST_SEAMS
    answered = test_seams::pop_dialog_answer(path);
#endif
    if (!answered) path = call.app.backend().file_dialog(call.window, options);
    // A cancelled dialog is a null result, not an error, and leaves the scope unchanged.
    if (!path) return call.resolve(nullptr), true;
    // The scope is widened before the page learns the path, so a write sent right after the answer
    // is already admitted.
    call.app.fs_scope().allow_path(*path);
    if (!options.save) call.app.add_open_dialog_pick(*path);
    call.resolve(*path);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> dialog() { return std::make_unique<Dialog>(); }

}  // namespace corralix::shell::plugins
