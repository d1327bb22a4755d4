// The page's commands to end the process with a code, and to start the program anew.
#include "shell/plugins/plugins.hpp"

namespace corralix::shell::plugins {

namespace {

class Process final : public Plugin {
 public:
  std::string name() const override { return "process"; }
  bool handle(PluginCall& call) override {
    if (call.command == "exit") {
      int code = 0;
      if (call.args.is_object() && call.args.contains("code") &&
          call.args["code"].is_number_integer())
        code = call.args["code"].get<int>();
      call.app.exit(code);
      return true;
    }
    if (call.command == "restart") {
      call.app.restart();
      return true;
    }
    return false;
  }
};

// The self-updater's commands are answered by the update code through the command table; the
// plug-in's registration records that updates are configured.
class Updater final : public Plugin {
 public:
  std::string name() const override { return "updater"; }
  bool handle(PluginCall&) override { return false; }
};

class Http final : public Plugin {
 public:
  std::string name() const override { return "http"; }
  bool handle(PluginCall& call) override {
    if (call.command != "fetch") return false;
    // The plug-in has no scope: it admits no address at all.
    std::string url;
    if (call.args.is_object() && call.args.contains("clientConfig") &&
        call.args["clientConfig"].is_object() && call.args["clientConfig"].contains("url") &&
        call.args["clientConfig"]["url"].is_string())
      url = call.args["clientConfig"]["url"].get<std::string>();
    else if (call.args.is_object() && call.args.contains("url") && call.args["url"].is_string())
      url = call.args["url"].get<std::string>();
    call.reject("url not allowed on the configured scope: " + url);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> process() { return std::make_unique<Process>(); }
std::unique_ptr<Plugin> updater() { return std::make_unique<Updater>(); }
std::unique_ptr<Plugin> http() { return std::make_unique<Http>(); }

}  // namespace corralix::shell::plugins
