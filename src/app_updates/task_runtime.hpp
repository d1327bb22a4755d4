#pragma once
// The multi-threaded runtime the update commands run on, created on first use.

#include <functional>

namespace corralix::app_updates {

/// Runs the task on a worker thread and returns at once. Workers are started as tasks need
/// them, up to a small cap; beyond it tasks wait their turn. They live as long as the process.
void spawn_update_task(std::function<void()> task);

}  // namespace corralix::app_updates
