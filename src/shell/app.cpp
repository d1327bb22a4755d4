/*
 * Runs the application between the page and the native backend. A page message enters through
 * on_ipc, which checks the key and drops repeats, then dispatch picks the shell's own commands,
 * the command handler or a plug-in. Replies and events go back as posted tasks that evaluate
 * script in the window or use the channel's answer. Listeners, seen ids and pending closes have no
 * lock, so code on other threads must go through post; only the picked paths have a mutex.
 * Plug-ins are registered before the loop starts, and the setup hook runs once the windows exist.
 */
#include "shell/app.hpp"

#include <unistd.h>

#include <iostream>
#include <random>
#include <stdexcept>

#include "shell/page_script.hpp"
#include "shell/plugins/plugins.hpp"

namespace corralix::shell {

using nlohmann::json;

namespace {

// Limit per window: the 4097th distinct id pushes out the oldest, which would then count as new
// again.
constexpr std::size_t kSeenIds = 4096;
constexpr std::string_view kCloseEvent = "corralix://close-requested";
constexpr std::string_view kInternalPrefix = "__shell|";

// Makes 32 hexadecimal digits, one from each draw of the random device.
std::string random_key() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key += kHex[rd() % 16];
  return key;
}

// The value is pasted in as script source, so it must already be valid JSON. The guard makes the
// call do nothing in a page without the IPC object.
std::string run_callback(unsigned id, const std::string& json_value) {
  return "window.__CORRALIX_IPC__&&window.__CORRALIX_IPC__.__run(" + std::to_string(id) + "," +
         json_value + ");";
}

// The program started anew must hold none of this one's sockets and files: an inherited
// connection would stay open with nobody to answer it, an inherited listener would take
// connections that nobody accepts.
void close_descriptors_on_exec() { close_range(3, ~0U, CLOSE_RANGE_CLOEXEC); }

}  // namespace

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

// Moves the builder's contents out, so a builder serves for one run. Plug-ins are registered
// before the loop, so the setup hook finds them in place; the first failure throws.
int Builder::run(Context context, Backend& backend) {
  App app(std::move(context), backend, std::move(state_), std::move(handler_), std::move(setup_));
  for (auto& plugin : plugins_)
    if (auto error = app.register_plugin(std::move(plugin))) throw std::runtime_error(*error);
  plugins_.clear();
  return app.run_loop();
}

// The initialisers read the context_ member, since the parameter has been moved from. context_
// must therefore stay declared before assets_.
App::App(Context context, Backend& backend, ManagedState state, CommandHandler handler,
         SetupHook setup)
    : context_(std::move(context)),
      backend_(backend),
      state_(std::move(state)),
      handler_(std::move(handler)),
      setup_(std::move(setup)),
      assets_(context_.frontend, context_.config.content_security_policy),
      invoke_key_(random_key()),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  // Without an "fs" entry the file scope starts from an empty GlobalScope. It is built before any
  // plug-in's init can ask for it.
  const auto it = context_.permissions.global_scopes.find("fs");
  fs_scope_ = std::make_unique<FsScope>(
      it == context_.permissions.global_scopes.end() ? GlobalScope{} : it->second,
      backend_.folders(context_.config.identifier));
  // The shell's own parts are always there.
  plugins_.push_back(plugins::event());
  // Pushed directly rather than through register_plugin, so init is not called for these three.
  plugins_.push_back(plugins::app_info());
  plugins_.push_back(plugins::window());
}

// Tasks still queued in the backend test this flag before they touch the App.
App::~App() { *alive_ = false; }

int App::run_loop() {
  int code = backend_.run(*this);
  // On success execv does not return: no destructor runs and unflushed output would be lost, hence
  // the flush. The new program gets no command-line arguments beyond its name. If execv fails, the
  // loop's exit code is returned as usual.
  if (restart_requested_) {
    std::cout.flush();
    close_descriptors_on_exec();
    char* argv[] = {const_cast<char*>("/proc/self/exe"), nullptr};
    execv("/proc/self/exe", argv);
    std::cerr << "restart failed\n";
  }
  return code;
}

std::optional<std::string> App::register_plugin(std::unique_ptr<Plugin> plugin) {
  // Taken before the move, for the error text. A plug-in whose init throws is destroyed and never
  // listed.
  const std::string name = plugin->name();
  try {
    plugin->init(*this);
  } catch (const std::exception& e) {
    return "failed to initialize plugin `" + name + "`: " + e.what();
  }
  plugins_.push_back(std::move(plugin));
  return std::nullopt;
}

bool App::has_plugin(std::string_view name) const {
  for (const auto& p : plugins_)
    if (p->name() == name) return true;
  return false;
}

std::vector<std::string> App::plugin_names() const {
  std::vector<std::string> names;
  for (const auto& p : plugins_) names.push_back(p->name());
  return names;
}

void App::emit(std::string_view event, std::string payload_json) {
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  // The listeners are read inside the posted task, not on the caller's thread. The task may
  // outlast the App, so it checks the flag before using this.
  backend_.post([this, alive, event = std::string(event), payload = std::move(payload_json)] {
    if (auto a = alive.lock(); a && *a) emit_on_main(event, payload, nullptr);
  });
}

// A null only_window means every window. The payload is inserted unquoted and must be JSON: event
// "saved", id 3 and payload {"n":1} give {"event":"saved","id":3,"payload":{"n":1}}.
void App::emit_on_main(const std::string& event, const std::string& payload_json,
                       const std::string* only_window) {
  for (const auto& [window, list] : listeners_) {
    if (only_window && window != *only_window) continue;
    for (const auto& l : list) {
      if (l.event != event) continue;
      std::string value = R"({"event":)" + json(event).dump() + R"(,"id":)" + std::to_string(l.id) +
                          R"(,"payload":)" + payload_json + "}";
      backend_.eval(window, run_callback(l.handler, value));
    }
  }
}

void App::exit(int code) {
  backend_.post([this, code] { backend_.quit(code); });
}

void App::restart() {
  // Set before the quit is posted, so run_loop sees it when the loop ends.
  restart_requested_ = true;
  exit(0);
}

bool App::picked_in_open_dialog(std::string_view path) const {
  std::lock_guard lock(picks_mutex_);
  // Matches the exact text; another spelling of the same path does not count as picked.
  return open_picks_.find(path) != open_picks_.end();
}

void App::add_open_dialog_pick(const std::string& path) {
  std::lock_guard lock(picks_mutex_);
  open_picks_.insert(path);
}

unsigned App::listen(const std::string& window, const std::string& event, unsigned handler) {
  // Listeners and close requests draw their ids from this one counter.
  unsigned id = next_id_++;
  listeners_[window].push_back({event, id, handler});
  return id;
}

void App::unlisten(const std::string& window, const std::string& event, unsigned id) {
  auto& list = listeners_[window];
  std::erase_if(list, [&](const Listener& l) { return l.event == event && l.id == id; });
}

void App::answer_close(const std::string& window, unsigned request, bool allow) {
  auto it = pending_close_.find(window);
  // An answer to an older or already settled request is ignored. Erasing the entry lets a refused
  // close be asked again later.
  if (it == pending_close_.end() || it->second != request) return;
  pending_close_.erase(it);
  if (allow) backend_.destroy_window(window);
}

void App::on_ready() {
  // Windows come before the hook; if one cannot be created, the hook is not run.
  for (const auto& w : context_.config.windows) {
    try {
      backend_.create_window(w, context_.icon);
    } catch (const std::exception& e) {
      fail_setup(e.what());
      return;
    }
  }
  if (setup_) {
    if (auto error = setup_(*this)) fail_setup("error encountered during setup hook: " + *error);
  }
}

void App::fail_setup(const std::string& error) {
  std::cerr << "Failed to setup app: " << error << std::endl;
  backend_.quit(101);
}

AssetResponse App::serve_asset(std::string_view path) { return assets_.serve(path); }

// Puts this run's key into the page, which on_ipc later expects in each message.
std::string App::page_script() { return ipc_script(invoke_key_, "main") + link_click_script(); }

void App::on_page_load(const std::string& window) {
  // A new page starts afresh: old listeners point at callbacks that are gone, reused callback ids
  // would look like repeats, and an unanswered close would block later ones.
  listeners_.erase(window);
  seen_.erase(window);
  pending_close_.erase(window);
}

void App::on_external_link(const std::string& url) {
  const auto& scopes = context_.permissions.global_scopes;
  auto it = scopes.find("opener");
  // Without an "opener" scope no link is opened; a result from refuse_url also stops it.
  if (it == scopes.end() || refuse_url(it->second, url, std::nullopt)) return;
  if (auto error = backend_.open_with_system(url)) std::cerr << *error << std::endl;
}

// True lets the window close at once, false holds it open. If the page listens and the counter is
// 7, it receives {"request":7}, and only an answer carrying 7 with allow set destroys the window.
bool App::on_close_requested(const std::string& window) {
  if (pending_close_.contains(window)) return false;  // the page is still deciding
  bool hooked = false;
  for (const auto& l : listeners_[window]) hooked = hooked || l.event == kCloseEvent;
  if (!hooked) return true;
  unsigned request = next_id_++;
  pending_close_[window] = request;
  emit_on_main(std::string(kCloseEvent), R"({"request":)" + std::to_string(request) + "}", &window);
  return false;
}

// Returns nothing when the message was taken, else the reason for refusal. A command that fails
// still counts as taken; its error travels through the reply.
std::optional<std::string> App::on_ipc(const std::string& window, bool local_page,
                                       std::string_view message, ChannelAnswer answer) {
  // A message that cannot be taken still gets an answer where the channel allows one, so the
  // page's promise settles.
  auto refuse = [&](std::string why) -> std::optional<std::string> {
    why = "invalid IPC message: " + why;
    if (answer) answer(false, json(why).dump());
    return why;
  };
  auto read = reader_.read(message);
  if (auto* why = std::get_if<std::string>(&read)) return refuse(std::move(*why));
  auto& m = std::get<Envelope>(read);
  // A message without this run's key did not come from the script we put in the page.
  if (m.key != invoke_key_) return refuse("unknown sender");

  // The same command may arrive twice (an HTTP attempt, then the channel): run it once.
  auto& seen = seen_[window];
  // A repeat gets an empty success on its own channel; the result goes out with the first arrival.
  if (!seen.set.insert(m.callback).second) {
    if (answer) answer(true, std::string());
    return std::nullopt;
  }
  seen.order.push_back(m.callback);
  if (seen.order.size() > kSeenIds) {
    seen.set.erase(seen.order.front());
    seen.order.pop_front();
  }

  std::weak_ptr<std::atomic<bool>> alive = alive_;
  // Uses the channel's answer if there is one, else runs the page's success or error callback by
  // id.
  auto deliver = [backend = &backend_, alive, window, callback = m.callback, error = m.error,
                  answer = std::move(answer)](bool ok, const std::string& value) {
    if (auto a = alive.lock(); !a || !*a) return;
    if (answer)
      answer(ok, value);
    else
      backend->eval(window, run_callback(ok ? callback : error, value));
  };
  // The engine outlives the application, so a late answer from a worker thread is safe. A reply
  // answers once: the sink hands its state on to the task.
  auto reply = std::make_shared<Reply>(
      [backend = &backend_, deliver = std::move(deliver)](bool ok, std::string value) mutable {
        // Commands may reply from any thread; posting moves the delivery into the backend's loop.
        backend->post([deliver = std::move(deliver), ok, v = std::move(value)] { deliver(ok, v); });
      });
  try {
    dispatch(window, local_page, m.cmd, std::move(m.payload), reply);
  } catch (const std::exception& e) {
    // A fault in one command must not take the window down; the page gets the reason.
    reply->reject(json(std::string("command failed: ") + e.what()).dump());
  }
  return std::nullopt;
}

void App::dispatch(const std::string& window, bool local_page, const std::string& name,
                   json payload, std::shared_ptr<Reply> reply) {
  auto reject = [&](const std::string& text) { reply->reject(json(text).dump()); };

  // Our own commands and the shell's answer only the page on the local origin in window main.
  if (!local_page || window != "main") return reject(not_allowed_by_acl(name));

  if (name.starts_with(kInternalPrefix)) {
    // A missing key reads as null and fails its type test, so a malformed answer ends as "not
    // found" instead of throwing.
    if (name == "__shell|close_answer" && payload.is_object() && payload["request"].is_number() &&
        payload["allow"].is_boolean()) {
      answer_close(window, payload["request"].get<unsigned>(), payload["allow"].get<bool>());
      return reply->resolve("null");
    }
    return reject(command_not_found(name));
  }

  if (!name.starts_with(kPluginPrefix)) {
    CommandRequest request{name, InvokeBody{InvokeBody::Kind::Json, payload.dump()}, reply};
    // The handler returns false for a name it does not know; otherwise the reply is its
    // responsibility.
    if (!handler_ || !handler_(*this, request)) reject(command_not_found(name));
    return;
  }

  // Only plug-in commands are checked against the permission table, before any plug-in is looked
  // up.
  if (!judge(context_.permissions, name, CallSite{window, window, local_page}))
    return reject(not_allowed_by_acl(name));
  const std::string rest = name.substr(kPluginPrefix.size());
  // After the prefix, "fs|read" splits into plug-in "fs" and command "read"; without a bar the
  // whole rest is the plug-in and the command is empty.
  const auto bar = rest.find('|');
  const std::string part = rest.substr(0, bar);
  const std::string command = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
  for (auto& plugin : plugins_) {
    if (plugin->name() != part) continue;
    PluginCall call{*this, window, command, std::move(payload), reply};
    if (!plugin->handle(call)) call.reject(command_not_found(command));
    return;
  }
  reject(command_not_found(command));
}

}  // namespace corralix::shell
