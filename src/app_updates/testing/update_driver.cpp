// A tiny host for the install test: runs check, download and install through the update
// commands, printing each answer; a successful install ends it with code 0 and no answer.

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>

#include "app_updates/commands.hpp"
#include "app_updates/update_state.hpp"

namespace {

using namespace corralix;

class DriverApp : public shell::AppHandle {
 public:
  DriverApp() { state_.manage(std::make_shared<app_updates::AppUpdateState>()); }
  void emit(std::string_view, std::string) override {}
  void exit(int code) override {
    std::cout.flush();
    std::_Exit(code);
  }
  void restart() override {}
  const shell::ManagedState& state() const override { return state_; }

 private:
  shell::ManagedState state_;
};

bool run(DriverApp& app, const char* name,
         void (*command)(shell::AppHandle&, std::shared_ptr<shell::Reply>)) {
  auto promise = std::make_shared<std::promise<std::string>>();
  auto answer = promise->get_future();
  command(app, std::make_shared<shell::Reply>([promise](bool ok, std::string json) {
            promise->set_value((ok ? "ok " : "error ") + json);
          }));
  if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::cout << name << " no answer" << std::endl;
    return false;
  }
  std::cout << name << " " << answer.get() << std::endl;
  return true;
}

}  // namespace

int main() {
  DriverApp app;
  run(app, "check", app_updates::start_check_for_app_update);
  run(app, "download", app_updates::start_download_app_update);
  // Only an install that failed answers; a successful one ends the process first.
  return run(app, "install", app_updates::start_install_app_update) ? 3 : 4;
}
