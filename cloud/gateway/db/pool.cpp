#include "db/pool.hpp"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace corralix::cloud::db {

struct Pool::Waiter {
  const std::string* share;
  std::uint64_t ticket;
  std::condition_variable granted_cv;
  bool granted = false;
};

namespace {

DbError busy() {
  return DbError("every database connection this caller may use is busy").mark_busy();
}

}  // namespace

Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_),
      conn_(std::move(other.conn_)),
      generation_(other.generation_),
      share_(std::move(other.share_)),
      holder_(other.holder_) {
  other.pool_ = nullptr;
}

Lease::~Lease() {
  if (pool_) pool_->give_back(std::move(conn_), generation_, share_, holder_);
}

Pool::Pool(std::string conninfo, std::size_t size, std::size_t per_share,
           std::chrono::milliseconds queue_wait)
    : conninfo_(std::move(conninfo)),
      size_(size == 0 ? 1 : size),
      per_share_(per_share == 0 ? size_ : std::min(per_share, size_)),
      queue_wait_(queue_wait) {}

void Pool::hand_out() {
  while (in_use_ < size_) {
    Waiter* best = nullptr;
    std::size_t best_held = 0;
    for (Waiter* w : waiting_) {
      const std::size_t held = shares_[*w->share].held;
      if (held >= per_share_) continue;
      if (!best || held < best_held || (held == best_held && w->ticket < best->ticket)) {
        best = w;
        best_held = held;
      }
    }
    if (!best) return;
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), best));
    Share& share = shares_[*best->share];
    --share.waiting;
    ++share.held;
    ++in_use_;
    best->granted = true;
    best->granted_cv.notify_one();
  }
}

Lease Pool::acquire(const std::string& share_key, std::chrono::milliseconds wait,
                    const std::function<bool()>& give_up) {
  const std::thread::id me = std::this_thread::get_id();
  unsigned generation;
  {
    std::unique_lock lock(mutex_);
    if (holders_.count(me)) {
      throw std::logic_error("a database connection was asked for while one is held");
    }
    Share& share = shares_[share_key];
    if (share.waiting >= kQueuedPerShare) {
      if (share.held == 0 && share.waiting == 0) shares_.erase(share_key);
      throw busy();
    }
    Waiter me_waiting{&share_key, next_ticket_++, {}, false};
    waiting_.push_back(&me_waiting);
    ++share.waiting;
    hand_out();
    const auto granted = [&] { return me_waiting.granted; };
    bool got;
    if (give_up) {
      const auto until = std::chrono::steady_clock::now() + wait;
      constexpr auto kLookEvery = std::chrono::milliseconds(100);
      for (got = granted(); !got && std::chrono::steady_clock::now() < until && !give_up();) {
        got = me_waiting.granted_cv.wait_for(
            lock,
            std::min<std::chrono::steady_clock::duration>(kLookEvery,
                                                          until - std::chrono::steady_clock::now()),
            granted);
      }
    } else {
      got = me_waiting.granted_cv.wait_for(lock, wait, granted);
    }
    if (!got) {
      waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &me_waiting));
      Share& mine = shares_[share_key];
      --mine.waiting;
      if (mine.held == 0 && mine.waiting == 0) shares_.erase(share_key);
      throw busy();
    }
    holders_.insert(me);
    generation = generation_;
    while (!idle_.empty()) {
      Connection conn = std::move(idle_.back());
      idle_.pop_back();
      // An idle connection has nothing to read. If its socket has something (the server's
      // farewell, or its close), the server went away: drop it rather than fail a request.
      pollfd pfd{PQsocket(conn.get()), POLLIN, 0};
      const bool stale = poll(&pfd, 1, 0) != 0;
      if (!stale && PQstatus(conn.get()) == CONNECTION_OK) {
        return Lease(this, std::move(conn), generation, share_key);
      }
    }
  }
  try {
    return Lease(this, connect(conninfo_), generation, share_key);
  } catch (...) {
    std::lock_guard lock(mutex_);
    release_slot(share_key, me);
    throw;
  }
}

void Pool::release_slot(const std::string& share_key, std::thread::id holder) {
  auto held = holders_.find(holder);
  if (held != holders_.end()) holders_.erase(held);
  auto share = shares_.find(share_key);
  if (share != shares_.end()) {
    --share->second.held;
    if (share->second.held == 0 && share->second.waiting == 0) shares_.erase(share);
  }
  --in_use_;
  hand_out();
}

void Pool::give_back(Connection conn, unsigned generation, const std::string& share,
                     std::thread::id holder) {
  const bool reusable = conn && PQstatus(conn.get()) == CONNECTION_OK &&
                        PQtransactionStatus(conn.get()) == PQTRANS_IDLE;
  std::lock_guard lock(mutex_);
  if (reusable && generation == generation_) idle_.push_back(std::move(conn));
  release_slot(share, holder);
}

std::size_t Pool::waiting(const std::string& share) {
  std::lock_guard lock(mutex_);
  auto found = shares_.find(share);
  return found == shares_.end() ? 0 : found->second.waiting;
}

void Pool::reset() {
  std::lock_guard lock(mutex_);
  ++generation_;
  idle_.clear();
}

}  // namespace corralix::cloud::db
