#pragma once
// A stand-in for the running application: records events and exits, answers replies into futures.

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app_updates/update_state.hpp"
#include "shell/command.hpp"

namespace corralix::app_updates::testing {

struct Answer {
  bool ok = false;
  std::string json;
};

class FakeApp : public shell::AppHandle {
 public:
  FakeApp() { state_.manage(std::make_shared<AppUpdateState>()); }

  void emit(std::string_view event, std::string payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back(std::string(event) + " " + payload);
  }
  void exit(int code) override {
    std::lock_guard lock(mutex_);
    exit_code_ = code;
  }
  void restart() override {}
  const shell::ManagedState& state() const override { return state_; }

  AppUpdateState& update_state() { return *state_.get<AppUpdateState>(); }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void clear_events() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  std::optional<int> exit_code() {
    std::lock_guard lock(mutex_);
    return exit_code_;
  }

 private:
  shell::ManagedState state_;
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::optional<int> exit_code_;
};

/// Starts an async command and gives the future of its one answer.
template <class Start>
std::future<Answer> start(FakeApp& app, Start start_command) {
  auto promise = std::make_shared<std::promise<Answer>>();
  auto future = promise->get_future();
  auto reply = std::make_shared<shell::Reply>([promise](bool ok, std::string json) {
    promise->set_value(Answer{ok, std::move(json)});
  });
  start_command(app, reply);
  return future;
}

/// Runs an async command and waits for its answer (at most 30 seconds).
template <class Start>
Answer call(FakeApp& app, Start start_command) {
  auto future = start(app, start_command);
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    return Answer{false, "\"no answer\""};
  }
  return future.get();
}

}  // namespace corralix::app_updates::testing
