#include "http/worker_pool.hpp"

#include <thread>

namespace corralix::cloud::http {

WorkerPool::WorkerPool(std::size_t max_threads, std::chrono::milliseconds linger)
    : max_threads_(max_threads == 0 ? 1 : max_threads), linger_(linger) {}

WorkerPool::~WorkerPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  jobs_.clear();
  wake_.notify_all();
  gone_.wait(lock, [&] { return threads_ == 0; });
}

void WorkerPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > idle_ && threads_ < max_threads_) {
      ++threads_;
      std::thread(&WorkerPool::work, this).detach();
      return;
    }
  }
  // After the lock is let go, so the woken thread does not at once wait for it again.
  wake_.notify_one();
}

std::size_t WorkerPool::threads() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken = wake_.wait_for(lock, linger_, [&] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (stopping_ || !woken) break;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // whatever the job held goes before the lock is taken again
    lock.lock();
  }
  --threads_;
  gone_.notify_all();
}

}  // namespace corralix::cloud::http
