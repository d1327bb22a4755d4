#pragma once
// The application builder and the running application: managed state, plug-ins, the setup hook,
// the one command handler, the windows of the configuration and the event loop.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/asset_server.hpp"
#include "shell/backend.hpp"
#include "shell/command.hpp"
#include "shell/context.hpp"
#include "shell/ipc_envelope.hpp"
#include "shell/permissions.hpp"

namespace corralix::shell {

class App;

/// One call of a plug-in command that the permission table admitted.
struct PluginCall {
  App& app;
  std::string window;
  std::string command;  // the command's own name, after the "|"
  nlohmann::json args;
  std::shared_ptr<Reply> reply;

  void resolve(const nlohmann::json& value) const { reply->resolve(value.dump()); }
  void reject(const std::string& text) const { reply->reject(nlohmann::json(text).dump()); }
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  /// Called once when the plug-in is registered; an exception fails the registration.
  virtual void init(App&) {}
  /// False when the plug-in has no command of that name.
  virtual bool handle(PluginCall& call) = 0;
};

/// The setup hook: nothing on success, else the error text.
using SetupHook = std::function<std::optional<std::string>(App&)>;

class Builder {
 public:
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    state_.manage(std::move(value));
    return *this;
  }
  Builder& plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
  }
  Builder& setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
  }
  Builder& invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
  }

  /// Builds the application from the context and runs its event loop on this thread until it
  /// ends; returns the process's exit code. Throws std::runtime_error when it cannot run.
  int run(Context context, Backend& backend);

 private:
  friend class App;
  ManagedState state_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
};

class App final : public AppHandle, public BackendHost {
 public:
  App(Context context, Backend& backend, ManagedState state, CommandHandler handler,
      SetupHook setup);
  ~App() override;

  // AppHandle
  void emit(std::string_view event, std::string payload_json) override;
  void exit(int code) override;
  void restart() override;
  const ManagedState& state() const override { return state_; }
  bool picked_in_open_dialog(std::string_view path) const override;
  /// Records a path the open dialog returned.
  void add_open_dialog_pick(const std::string& path);

  /// Registers a plug-in with the running application: the error "failed to initialize plugin
  /// `{name}`: {reason}" when its initialisation fails.
  std::optional<std::string> register_plugin(std::unique_ptr<Plugin> plugin);
  bool has_plugin(std::string_view name) const;
  std::vector<std::string> plugin_names() const;

  const Context& context() const { return context_; }
  Backend& backend() { return backend_; }
  FsScope& fs_scope() { return *fs_scope_; }
  const AssetServer& assets() const { return assets_; }
  bool restart_requested() const { return restart_requested_; }

  /// Event listeners of a window (the event plug-in).
  unsigned listen(const std::string& window, const std::string& event, unsigned handler);
  void unlisten(const std::string& window, const std::string& event, unsigned id);
  /// The page's answer to a close request.
  void answer_close(const std::string& window, unsigned request, bool allow);

  int run_loop();

  // BackendHost (public so the backend may be handed the app)
  BackendHost& host() { return *this; }

 private:
  void on_ready() override;
  AssetResponse serve_asset(std::string_view path) override;
  std::optional<std::string> on_ipc(const std::string& window, bool local_page,
                                    std::string_view message, ChannelAnswer answer) override;
  bool on_close_requested(const std::string& window) override;
  void on_page_load(const std::string& window) override;
  std::string page_script() override;
  void on_external_link(const std::string& url) override;

  void dispatch(const std::string& window, bool local_page, const std::string& name,
                nlohmann::json payload, std::shared_ptr<Reply> reply);
  void emit_on_main(const std::string& event, const std::string& payload_json,
                    const std::string* only_window);
  void fail_setup(const std::string& error);

  struct Listener {
    std::string event;
    unsigned id;
    unsigned handler;
  };

  Context context_;
  Backend& backend_;
  ManagedState state_;
  CommandHandler handler_;
  SetupHook setup_;
  AssetServer assets_;
  std::unique_ptr<FsScope> fs_scope_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::string invoke_key_;
  EnvelopeReader reader_;
  std::map<std::string, std::vector<Listener>> listeners_;  // by window
  // The callback ids a window's page used lately: in order, and as a set.
  struct SeenIds {
    std::deque<unsigned> order;
    std::unordered_set<unsigned> set;
  };
  std::map<std::string, SeenIds> seen_;            // by window
  std::map<std::string, unsigned> pending_close_;  // window → close request id
  unsigned next_id_ = 1;
  std::atomic<bool> restart_requested_{false};
  mutable std::mutex picks_mutex_;
  std::set<std::string, std::less<>> open_picks_;
  std::shared_ptr<std::atomic<bool>> alive_;
};

/// The text of a command that no one implements.
std::string command_not_found(std::string_view name);

}  // namespace corralix::shell
