/*
 * Assembles the application, makes its context on a helper thread and then runs the event loop on
 * the calling thread. The builder only collects state, plug-ins, hook and command handler; nothing
 * of it runs until the context is ready. The context comes back through a job on the caller's
 * stack, and a failure at any stage ends the process with the same fatal code.
 */
#include "lib/run.hpp"

#include <pthread.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "app_updates/update_state.hpp"
#include "config/app_context.hpp"
#include "lib/invoke_handler.hpp"
#include "lib/setup.hpp"
#include "shell/app.hpp"
#include "shell/gtk/gtk_backend.hpp"
#include "shell/plugins/plugins.hpp"

namespace corralix::shell {
EmbeddedFrontend embedded_frontend();
}

namespace corralix {

namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;
constexpr int kFatal = 101;

// Input and result of the helper thread; an empty context after the join means the build failed.
struct ContextJob {
  shell::EmbeddedFrontend frontend;
  std::optional<shell::Context> context;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // An exception leaving a thread's start function would terminate the process, so a failure
  // becomes an empty context.
  try {
    job->context = config::build_app_context(std::move(job->frontend));
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// std::exit does not unwind the stack, so destructors of the caller's locals do not run.
[[noreturn]] void fatal(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(kFatal);
}

}  // namespace

int run() {
  shell::Builder builder;
  builder.manage(std::make_shared<app_updates::AppUpdateState>())
      .plugin(shell::plugins::fs())
      .plugin(shell::plugins::opener())
      .plugin(shell::plugins::http())
      .plugin(shell::plugins::dialog())
      .setup(setup)
      .invoke_handler(invoke_handler);

  ContextJob job{shell::embedded_frontend(), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  // pthread_create returns its error number instead of setting errno, hence strerror(rc).
  if (int rc = pthread_create(&thread, &attr, build_context, &job); rc != 0)
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_setname_np(thread, "app-context");
  pthread_attr_destroy(&attr);
  // The thread writes into job, so it must have ended before job is read or goes out of scope.
  pthread_join(thread, nullptr);
  if (!job.context) fatal("the generated application context failed during its creation");

  try {
    auto backend = shell::gtk::make_backend();
    return builder.run(std::move(*job.context), *backend);
  } catch (const std::exception& e) {
    fatal(std::string("error while running the application: ") + e.what());
  }
}

}  // namespace corralix
