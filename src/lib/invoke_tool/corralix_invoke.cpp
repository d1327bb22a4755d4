// corralix-invoke [--data-dir DIR] [--picked PATH]... COMMAND ['JSON-ARGS']
// Runs one command through the command handler exactly as the page would and prints the reply:
// "ok <json>" (exit 0) or "err <json>" (exit 1). Without JSON-ARGS the arguments body is {}.
// --picked stands in for the open dialog: the path counts as picked in this run.

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "commands/data_files/host_paths.hpp"
#include "commands/json/number_text.hpp"
#include "lib/invoke_handler.hpp"
#include "shell/command.hpp"

namespace {

class ToolApp : public corralix::shell::AppHandle {
 public:
  ToolApp(corralix::data_files::HostPaths paths, std::set<std::string, std::less<>> picks)
      : picks_(std::move(picks)) {
    state_.manage(std::make_shared<corralix::data_files::HostPaths>(std::move(paths)));
  }
  bool picked_in_open_dialog(std::string_view path) const override {
    return picks_.find(path) != picks_.end();
  }
  void emit(std::string_view event, std::string payload) override {
    std::lock_guard lock(out_);
    std::cerr << "event " << event << " " << payload << "\n";
  }
  void exit(int code) override { std::exit(code); }
  void restart() override { std::exit(0); }
  const corralix::shell::ManagedState& state() const override { return state_; }

 private:
  corralix::shell::ManagedState state_;
  std::set<std::string, std::less<>> picks_;
  std::mutex out_;
};

int usage() {
  std::cerr << "usage: corralix-invoke [--data-dir DIR] [--picked PATH]... COMMAND ['JSON-ARGS']\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  corralix::data_files::HostPaths paths = corralix::data_files::built_in_host_paths();
  std::set<std::string, std::less<>> picks;
  int i = 1;
  while (i < argc && std::string(argv[i]).rfind("--", 0) == 0) {
    std::string option = argv[i];
    if (i + 1 >= argc) return usage();
    if (option == "--data-dir") {
      paths.data_dir_override = std::filesystem::path(argv[i + 1]);
    } else if (option == "--picked") {
      picks.insert(argv[i + 1]);
    } else {
      return usage();
    }
    i += 2;
  }
  if (i >= argc || argc - i > 2) return usage();
  std::string name = argv[i];
  std::string args = i + 1 < argc ? argv[i + 1] : "{}";

  std::mutex mutex;
  std::condition_variable done;
  bool answered = false;
  bool ok = false;
  std::string body;
  auto reply = std::make_shared<corralix::shell::Reply>([&](bool success, std::string json) {
    std::lock_guard lock(mutex);
    ok = success;
    body = std::move(json);
    answered = true;
    done.notify_all();
  });
  corralix::shell::CommandRequest request{
      name, corralix::shell::InvokeBody{corralix::shell::InvokeBody::Kind::Json, args}, reply};
  ToolApp app(paths, std::move(picks));
  if (!corralix::invoke_handler(app, request)) {
    // What the shell answers for a name outside the table.
    std::string text;
    corralix::json::append_quoted(text, "Command " + name + " not found");
    std::printf("err %s\n", text.c_str());
    return 1;
  }
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return answered; });
  std::fflush(stdout);
  std::printf("%s %s\n", ok ? "ok" : "err", body.c_str());
  return ok ? 0 : 1;
}
