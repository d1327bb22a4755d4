/*
 * Connects the update operations to the command table. Runtime information is returned directly,
 * while check, download and install run as tasks that share one update state and answer later
 * through the reply. Each start function looks the state up before its task is queued, so the task
 * holds its own reference to it.
 */
#include "app_updates/commands.hpp"

#include <exception>

#include "app_updates/task_runtime.hpp"
#include "app_updates/update_commands.hpp"

namespace corralix::app_updates {

namespace {

std::string json_text(const std::string& text) { return to_json_text(text); }

// The state the start-up registered; a handle without one (a test's) gets one for the process.
std::shared_ptr<AppUpdateState> state_of(shell::AppHandle& app) {
  if (auto state = app.state().get<AppUpdateState>()) return state;
  // Made on first use and shared by all handles without a state, so a download still sees what an
  // earlier check stored.
  static const auto fallback = std::make_shared<AppUpdateState>();
  return fallback;
}

void answer(shell::Reply& reply, const UpdateReply& result) {
  if (auto* info = std::get_if<AppUpdateInfo>(&result)) {
    reply.resolve(to_json(*info));
  } else {
    reply.reject(json_text(std::get<std::string>(result)));
  }
}

// Runs the body on the update runtime; whatever it throws becomes the command's error.
template <class Body>
void spawn_command(std::shared_ptr<shell::Reply> reply, Body body) {
  // The task owns both the reply and the body, because the function that started it may have
  // returned before they are used.
  spawn_update_task([reply = std::move(reply), body = std::move(body)]() mutable {
    try {
      body(*reply);
    } catch (const std::exception& e) {
      reply->reject(json_text(std::string("Error inesperado de actualizacion: ") + e.what()));
    } catch (...) {
      reply->reject(json_text("Error inesperado de actualizacion"));
    }
  });
}

}  // namespace

std::string get_runtime_info(shell::AppHandle&) {
  return to_json(runtime_info(built_update_config()));
}

void start_check_for_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply) {
  spawn_command(std::move(reply), [state = state_of(app)](shell::Reply& reply) {
    answer(reply, check_for_app_update(built_update_config(), *state));
  });
}

void start_download_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply) {
  // The state is kept alive by its shared pointer, but app is captured by reference and has to
  // outlive the task.
  spawn_command(std::move(reply), [&app, state = state_of(app)](shell::Reply& reply) {
    answer(reply,
           download_pending_update(built_update_config(), *state, [&app](std::string payload) {
             // Progress goes out as events during the download; the reply is used once, for the
             // final result.
             app.emit(kDownloadEvent, std::move(payload));
           }));
  });
}

void start_install_app_update(shell::AppHandle& app, std::shared_ptr<shell::Reply> reply) {
  spawn_command(std::move(reply), [&app, state = state_of(app)](shell::Reply& reply) {
    // On success the process is ending: no reply.
    if (auto error = install_app_update(*state, [&app](int code) { app.exit(code); })) {
      reply.reject(json_text(*error));
    }
  });
}

}  // namespace corralix::app_updates
