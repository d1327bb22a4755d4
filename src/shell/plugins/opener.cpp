// Opens web, mail and telephone addresses with the system's default handler.
#include <fstream>

#include "shell/plugins/plugins.hpp"
#include "shell/test_seams.hpp"

namespace corralix::shell::plugins {

namespace {

class Opener final : public Plugin {
 public:
  std::string name() const override { return "opener"; }
  bool handle(PluginCall& call) override {
    if (call.command != "open_url") return false;
    const auto& a = call.args;
    if (!a.is_object() || !a.contains("url") || !a["url"].is_string())
      return call.reject("invalid args `url` for command `open_url`: expected a string"), true;
    const std::string url = a["url"].get<std::string>();
    std::optional<std::string> with;
    // A value that is not a string counts as no program named.
    if (a.contains("with") && a["with"].is_string()) with = a["with"].get<std::string>();
    const auto& scopes = call.app.context().permissions.global_scopes;
    auto scope = scopes.find("opener");
    // Without a scope entry for this plug-in every address is refused; a missing configuration
    // never means free access.
    if (scope == scopes.end()) return call.reject("Not allowed to open url " + url), true;
    if (auto refused = refuse_url(scope->second, url, with)) return call.reject(*refused), true;
#ifdef CORRALIX_TEST_SEAMS
    // Placed after the scope check, so test builds refuse the same addresses and the log holds
    // admitted ones only, one per line in call order.
    if (auto log = test_seams::opener_log()) {
      std::ofstream(*log, std::ios::app) << url << "\n";
      call.resolve(nullptr);
      return true;
    }
#endif
    // A returned value is the error text for the page; an empty one means success.
    if (auto error = call.app.backend().open_with_system(url)) return call.reject(*error), true;
    call.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> opener() { return std::make_unique<Opener>(); }

}  // namespace corralix::shell::plugins
