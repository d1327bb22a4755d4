// The shell's own parts that the page uses: events of its window, and a few read-only queries.
#include "shell/plugins/plugins.hpp"

namespace corralix::shell::plugins {

using nlohmann::json;

namespace {

class Event final : public Plugin {
 public:
  std::string name() const override { return "event"; }
  // True means the command was answered, by a result or a rejection; false means that this plug-in
  // does not know it. The comma form rejects first and then yields true.
  bool handle(PluginCall& call) override {
    const json& a = call.args;
    // Points into the call's own arguments without a copy, so the pointer is good only as long as
    // they are. Null covers a missing key, a value of another type and arguments that are no
    // object.
    auto text = [&](const char* key) -> const std::string* {
      return a.is_object() && a.contains(key) && a[key].is_string()
                 ? &a[key].get_ref<const std::string&>()
                 : nullptr;
    };
    if (call.command == "listen") {
      const std::string* event = text("event");
      // A parsed -1, 1.5 or "7" is not an unsigned number and is rejected here, before the
      // conversion below.
      if (!event || !a.contains("handler") || !a["handler"].is_number_unsigned())
        return call.reject("invalid args for command listen"), true;
      // The caller's own window is the default and the only accepted target: from main, a target
      // label of main passes and other is rejected. A target without a string label is ignored.
      std::string window = call.window;
      if (a.contains("target") && a["target"].is_object() && a["target"].contains("label") &&
          a["target"]["label"].is_string())
        window = a["target"]["label"].get<std::string>();
      if (window != call.window) return call.reject("event target is not this window"), true;
      call.resolve(call.app.listen(window, *event, a["handler"].get<unsigned>()));
      return true;
    }
    if (call.command == "unlisten") {
      const std::string* event = text("event");
      if (!event || !a.contains("eventId") || !a["eventId"].is_number_unsigned())
        return call.reject("invalid args for command unlisten"), true;
      call.app.unlisten(call.window, *event, a["eventId"].get<unsigned>());
      call.resolve(nullptr);
      return true;
    }
    if (call.command == "emit" || call.command == "emit_to") {
      const std::string* event = text("event");
      if (!event) return call.reject("invalid args for command " + call.command), true;
      // The payload travels as JSON text, so the string hi is sent with its quotes, and a missing
      // payload becomes the text null.
      call.app.emit(*event, a.contains("payload") ? a["payload"].dump() : "null");
      call.resolve(nullptr);
      return true;
    }
    return false;
  }
};

class AppInfo final : public Plugin {
 public:
  std::string name() const override { return "app"; }
  bool handle(PluginCall& call) override {
    const auto& ctx = call.app.context();
    if (call.command == "version") return call.resolve(ctx.package.version), true;
    if (call.command == "name") return call.resolve(ctx.package.name), true;
    if (call.command == "identifier") return call.resolve(ctx.config.identifier), true;
    return false;
  }
};

class Window final : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool handle(PluginCall& call) override {
    // The title comes from the configuration, found by the caller's label. If no configured window
    // has that label, the loop runs out and the command counts as unknown.
    for (const auto& w : call.app.context().config.windows)
      if (call.command == "title" && w.label == call.window) return call.resolve(w.title), true;
    return false;
  }
};

}  // namespace

std::unique_ptr<Plugin> event() { return std::make_unique<Event>(); }
std::unique_ptr<Plugin> app_info() { return std::make_unique<AppInfo>(); }
std::unique_ptr<Plugin> window() { return std::make_unique<Window>(); }

}  // namespace corralix::shell::plugins
