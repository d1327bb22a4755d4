#pragma once
// The threads that answer requests. A thread is started when a job finds none free (up to a
// limit; beyond it jobs wait in order) and ends after a while without work, so the count follows
// the requests being answered, never the connections held open.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace corralix::cloud::http {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t max_threads,
                      std::chrono::milliseconds linger = std::chrono::seconds(30));
  // Waits for the running jobs and drops the waiting ones.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> job);
  // Threads alive now (for tests and figures).
  std::size_t threads() const;

 private:
  void work();

  const std::size_t max_threads_;
  const std::chrono::milliseconds linger_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable gone_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace corralix::cloud::http
