#pragma once
// An engine for tests: no window, posts run at once, scripts recorded, folders in a temp dir.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/backend.hpp"

namespace corralix::shell::testing {

class FakeBackend final : public Backend {
 public:
  explicit FakeBackend(Folders folders) : folders_(std::move(folders)) {}

  int run(BackendHost& host) override {
    host.on_ready();
    return exit_code;
  }
  void create_window(const WindowConfig& w, const Icon&) override { created.push_back(w.label); }
  void eval(const std::string& window, const std::string& script) override {
    scripts.push_back({window, script});
  }
  void post(std::function<void()> task) override { task(); }
  void quit(int code) override { exit_code = code; }
  void destroy_window(const std::string& window) override { destroyed.push_back(window); }
  std::vector<std::string> windows() const override { return created; }
  std::optional<std::string> file_dialog(const std::string&, const DialogOptions& o) override {
    dialogs.push_back(o);
    return dialog_answer;
  }
  std::optional<std::string> open_with_system(const std::string& url) override {
    opened.push_back(url);
    return std::nullopt;
  }
  Folders folders(const std::string&) override { return folders_; }

  struct Script {
    std::string window, text;
  };
  std::vector<Script> scripts;
  std::vector<std::string> created, destroyed, opened;
  std::vector<DialogOptions> dialogs;
  std::optional<std::string> dialog_answer;
  int exit_code = 0;

 private:
  Folders folders_;
};

/// A test page: sends commands as the page's IPC script does (over the answering channel, or as
/// the HTTP attempt whose answer comes back as a script) and reads the answers.
class FakePage {
 public:
  FakePage(App& app, FakeBackend& backend, std::string window = "main", bool local = true);
  /// Sends a command; returns the callback id used.
  unsigned send(const std::string& cmd, const nlohmann::json& args, unsigned callback = 0,
                bool over_http = false);
  /// Sends a raw text over the channel; returns the channel's answer: {"ok", "value"}, "" when
  /// it told the page to ignore it, or null when none came.
  nlohmann::json send_text(const std::string& text);
  /// The answer to the last command: {"ok": bool, "value": json}, or null when none came.
  nlohmann::json answer(unsigned callback) const;
  /// Sends and returns the answer.
  nlohmann::json call(const std::string& cmd,
                      const nlohmann::json& args = nlohmann::json::object());
  std::string key() const { return key_; }
  void set_local(bool local) { local_ = local; }

 private:
  App& app_;
  FakeBackend& backend_;
  std::string window_;
  bool local_;
  std::string key_;
  unsigned next_ = 100;
  std::map<unsigned, nlohmann::json> answers_;
};

}  // namespace corralix::shell::testing
