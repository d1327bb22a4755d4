#include "db/pool.hpp"

#include <poll.h>

namespace corralix::cloud::db {

Lease::~Lease() {
  if (pool_ && conn_) pool_->give_back(std::move(conn_), generation_);
}

Pool::Pool(std::string conninfo, std::size_t size)
    : conninfo_(std::move(conninfo)), size_(size == 0 ? 1 : size) {}

Lease Pool::acquire(std::chrono::milliseconds wait) {
  {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, wait, [&] { return in_use_ < size_; })) {
      throw DbError("every database connection is busy", "", "", "", true);
    }
    ++in_use_;
    while (!idle_.empty()) {
      Connection conn = std::move(idle_.back());
      idle_.pop_back();
      // An idle connection has nothing to read. If its socket has something (the server's
      // farewell, or its close), the server went away: drop it rather than fail a request.
      pollfd pfd{PQsocket(conn.get()), POLLIN, 0};
      const bool stale = poll(&pfd, 1, 0) != 0;
      if (!stale && PQstatus(conn.get()) == CONNECTION_OK) {
        return Lease(this, std::move(conn), generation_);
      }
    }
  }
  unsigned generation;
  {
    std::lock_guard lock(mutex_);
    generation = generation_;
  }
  try {
    return Lease(this, connect(conninfo_), generation);
  } catch (...) {
    std::lock_guard lock(mutex_);
    --in_use_;
    freed_.notify_one();
    throw;
  }
}

void Pool::give_back(Connection conn, unsigned generation) {
  const bool reusable =
      PQstatus(conn.get()) == CONNECTION_OK && PQtransactionStatus(conn.get()) == PQTRANS_IDLE;
  std::lock_guard lock(mutex_);
  if (reusable && generation == generation_) idle_.push_back(std::move(conn));
  --in_use_;
  freed_.notify_one();
}

void Pool::reset() {
  std::lock_guard lock(mutex_);
  ++generation_;
  idle_.clear();
}

}  // namespace corralix::cloud::db
