#pragma once
// Stops the statement running on a connection once the client it works for has gone: a thread
// looks at the client's mark every tenth of a second while this object lives and, when it turns,
// asks the server to cancel (the statement then fails with 57014 and its transaction rolls back).
#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace corralix::cloud::db {

class CancelWhenGone {
 public:
  // A null `gone` watches nothing.
  CancelWhenGone(PGconn* conn, std::shared_ptr<const std::atomic<bool>> gone);
  ~CancelWhenGone();
  CancelWhenGone(const CancelWhenGone&) = delete;
  CancelWhenGone& operator=(const CancelWhenGone&) = delete;

  // Whether a cancel was sent.
  bool cancelled() const { return cancelled_; }

 private:
  void watch();

  PGcancel* cancel_ = nullptr;
  std::shared_ptr<const std::atomic<bool>> gone_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

}  // namespace corralix::cloud::db
