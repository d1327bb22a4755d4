/*
 * The watcher thread starts only when there is both a mark and a cancel handle, and the destructor
 * joins it before freeing that handle.
 */
#include "db/cancel_when_gone.hpp"

#include <chrono>

namespace corralix::cloud::db {

CancelWhenGone::CancelWhenGone(PGconn* conn, std::shared_ptr<const std::atomic<bool>> gone)
    : gone_(std::move(gone)) {
  if (!gone_ || !conn) return;
  cancel_ = PQgetCancel(conn);
  if (cancel_) thread_ = std::thread(&CancelWhenGone::watch, this);
}

CancelWhenGone::~CancelWhenGone() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  done_cv_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (cancel_) PQfreeCancel(cancel_);
}

void CancelWhenGone::watch() {
  std::unique_lock lock(mutex_);
  while (!done_) {
    if (gone_->load()) {
      char why[256];
      PQcancel(cancel_, why, sizeof why);
      cancelled_ = true;
      return;
    }
    // The wait releases the mutex, so the destructor can set done_ and wake the thread at once.
    done_cv_.wait_for(lock, std::chrono::milliseconds(100));
  }
}

}  // namespace corralix::cloud::db
