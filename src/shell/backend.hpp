#pragma once
// The narrow interface between the engine-neutral shell and a web-view engine.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_server.hpp"
#include "shell/context.hpp"

namespace corralix::shell {

/// Replies to one message of the channel that answers: `ok` and the reply's JSON text. An empty
/// text tells the page to ignore the answer (the command was already taken by another way).
/// Called on the main thread.
using ChannelAnswer = std::function<void(bool ok, const std::string& json)>;

/// What the engine calls back into; every call arrives on the main thread.
class BackendHost {
 public:
  virtual ~BackendHost() = default;
  /// The event loop is running: create the windows, run the setup hook.
  virtual void on_ready() = 0;
  virtual AssetResponse serve_asset(std::string_view path) = 0;
  /// A command message from a page; `local_page` is true only for our own origin. `answer`, when
  /// set, carries the reply back on the channel the message came by; otherwise the reply runs as
  /// a script in the page. Returns why the message was refused, if it was.
  virtual std::optional<std::string> on_ipc(const std::string& window, bool local_page,
                                            std::string_view message, ChannelAnswer answer) = 0;
  /// The user asked to close the window: true lets it close now.
  virtual bool on_close_requested(const std::string& window) = 0;
  /// A new page started loading in the window: its listeners are gone.
  virtual void on_page_load(const std::string& window) = 0;
  /// The script added to every page before its own scripts.
  virtual std::string page_script() = 0;
  /// A navigation away from the local origin that the user started (a link): the host may
  /// hand it to the system's handler; the window itself never follows it.
  virtual void on_external_link(const std::string& url) = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogOptions {
  bool save = false;
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
  bool directory = false;
};

class Backend {
 public:
  virtual ~Backend() = default;
  /// Runs the event loop on this thread until quit; returns the exit code.
  virtual int run(BackendHost& host) = 0;
  /// Creates a window with its web view loading the page; throws std::runtime_error on failure.
  virtual void create_window(const WindowConfig& window, const Icon& icon) = 0;
  /// Runs a script in the window's page (main thread).
  virtual void eval(const std::string& window, const std::string& script) = 0;
  /// Runs the task on the main thread (from any thread).
  virtual void post(std::function<void()> task) = 0;
  virtual void quit(int code) = 0;
  /// Closes the window without asking the page.
  virtual void destroy_window(const std::string& window) = 0;
  virtual std::vector<std::string> windows() const = 0;
  /// A native file dialog, modal on the window; nothing when the user cancelled.
  virtual std::optional<std::string> file_dialog(const std::string& window,
                                                 const DialogOptions& options) = 0;
  /// Opens an address with the system's default handler; the error text on failure.
  virtual std::optional<std::string> open_with_system(const std::string& url) = 0;
  /// The user's folders for the file scope, the local-data folder named by the identifier.
  virtual Folders folders(const std::string& identifier) = 0;
};

}  // namespace corralix::shell
