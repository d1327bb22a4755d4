/*
 * Runs tasks on up to eight detached threads that share one queue. One mutex guards the queue and
 * both counters, and a finished worker goes back to waiting instead of ending.
 */
#include "app_updates/task_runtime.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corralix::app_updates {

namespace {

class TaskRuntime {
 public:
  void spawn(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // A woken worker still counts as idle until it gets the lock, so idle workers are compared
    // with queued tasks: one idle and two queued starts another.
    if (idle_ < queue_.size() && workers_ < kMaxWorkers) {
      ++workers_;
      std::thread([this] { work(); }).detach();
    } else {
      ready_.notify_one();
    }
  }

 private:
  static constexpr std::size_t kMaxWorkers = 8;

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      ready_.wait(lock, [this] { return !queue_.empty(); });
      --idle_;
      auto task = std::move(queue_.front());
      queue_.pop_front();
      // The lock is released while the task runs, so others can proceed and a task may itself
      // spawn more.
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t workers_ = 0;
  std::size_t idle_ = 0;
};

}  // namespace

void spawn_update_task(std::function<void()> task) {
  // Never destroyed: detached workers may still be waiting on it while the process ends.
  static TaskRuntime* runtime = new TaskRuntime();
  runtime->spawn(std::move(task));
}

}  // namespace corralix::app_updates
