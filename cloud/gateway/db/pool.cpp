#include "db/pool.hpp"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "db/backend_priority.hpp"

namespace corralix::cloud::db {

struct Pool::Waiter {
  const std::string* share;
  std::uint64_t ticket;
  std::condition_variable granted_cv;
  bool granted = false;
  PoolClock::time_point granted_at{};
};

namespace {

// Rules that follow the clock (a lease turning long, light callers leaving) are looked at again
// this often by a waiting request, so no one waits for an event that will not come.
constexpr auto kLookAgain = std::chrono::milliseconds(250);
constexpr auto kLookForLeaving = std::chrono::milliseconds(100);
// A caller with no work for this long is forgotten, with its typical lease length.
constexpr auto kForgetAfter = std::chrono::seconds(30);

DbError busy(BusyCause cause) {
  if (cause == BusyCause::own_work) {
    return DbError("every database connection this caller may use is busy").mark_busy(true);
  }
  return DbError("every database connection is busy with other callers' work").mark_busy(false);
}

}  // namespace

Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_),
      conn_(std::move(other.conn_)),
      generation_(other.generation_),
      share_(std::move(other.share_)),
      started_(other.started_),
      id_(other.id_),
      holder_(other.holder_) {
  other.pool_ = nullptr;
}

Lease::~Lease() {
  if (pool_) pool_->give_back(std::move(conn_), generation_, share_, holder_, started_, id_);
}

Pool::Pool(std::string conninfo, std::size_t size, std::size_t per_share,
           std::chrono::milliseconds queue_wait, LongWork long_work)
    : conninfo_(std::move(conninfo)), queue_wait_(queue_wait), long_work_(long_work) {
  shape_.size = size == 0 ? 1 : size;
  shape_.per_caller_cap = per_share;
  // Heavy work that runs at a lower priority may run beside the pool: it then neither takes the
  // processor nor the connections of light callers' quick requests.
  shape_.heavy_beside = long_work == LongWork::lowered_if_heavy;
}

bool Pool::light_about(PoolClock::time_point now) const {
  if (now - last_light_grant_ < kLightAbout) return true;
  return std::any_of(callers_.begin(), callers_.end(), [&](const auto& entry) {
    const CallerLoad& load = entry.second;
    return (load.held > 0 || load.waiting > 0) && !is_heavy(load, now);
  });
}

void Pool::hand_out(PoolClock::time_point now) {
  lower_long_leases(now);
  std::vector<Turn> turns;
  while (!waiting_.empty()) {
    turns.clear();
    for (const Waiter* w : waiting_) turns.push_back({*w->share, w->ticket});
    const auto chosen = next_turn(turns, callers_, in_use_, light_about(now), now, shape_);
    if (!chosen) return;
    Waiter* w = waiting_[*chosen];
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(*chosen));
    CallerLoad& load = callers_[*w->share];
    --load.waiting;
    ++load.held;
    load.lease_starts.push_back(now);
    load.last_seen = now;
    // A caller never seen may yet turn heavy: only one known light keeps the lane small.
    if (!is_heavy(load, now) && load.typical_ms > 0) last_light_grant_ = now;
    ++in_use_;
    w->granted = true;
    w->granted_at = now;
    w->granted_cv.notify_one();
  }
}

void Pool::forget_idle_callers(PoolClock::time_point now) {
  if (now - last_forget_ < std::chrono::seconds(5)) return;
  last_forget_ = now;
  for (auto it = callers_.begin(); it != callers_.end();) {
    const CallerLoad& load = it->second;
    const bool idle = load.held == 0 && load.waiting == 0 && now - load.last_seen > kForgetAfter;
    it = idle ? callers_.erase(it) : std::next(it);
  }
}

Lease Pool::acquire(const std::string& share_key, std::chrono::milliseconds wait,
                    const std::function<bool()>& give_up) {
  const std::thread::id me = std::this_thread::get_id();
  unsigned generation;
  PoolClock::time_point started;
  std::uint64_t id;
  Connection conn;
  {
    std::unique_lock lock(mutex_);
    if (holders_.count(me)) {
      throw std::logic_error("a database connection was asked for while one is held");
    }
    const auto asked = PoolClock::now();
    forget_idle_callers(asked);
    CallerLoad& load = callers_[share_key];
    load.last_seen = asked;
    if (load.waiting >= kQueuedPerShare) throw busy(BusyCause::own_work);
    Waiter me_waiting{&share_key, next_ticket_++, {}, false, {}};
    waiting_.push_back(&me_waiting);
    ++load.waiting;
    hand_out(asked);
    const auto deadline = asked + wait;
    while (!me_waiting.granted) {
      const auto now = PoolClock::now();
      const bool left = give_up && give_up();
      if (now >= deadline || left) {
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &me_waiting));
        --callers_[share_key].waiting;
        const BusyCause cause = busy_cause(share_key, callers_, light_about(now), now, shape_);
        // Whoever this one stood in front of may be allowed now.
        hand_out(now);
        throw busy(cause);
      }
      // A request whose client may leave looks at it every tenth of a second.
      const auto look = give_up ? kLookForLeaving : kLookAgain;
      me_waiting.granted_cv.wait_until(lock, std::min(deadline, now + look));
      if (!me_waiting.granted) hand_out(PoolClock::now());
    }
    holders_.insert(me);
    generation = generation_;
    started = me_waiting.granted_at;
    id = next_lease_++;
    while (!idle_.empty() && !conn) {
      Connection idle = std::move(idle_.back());
      idle_.pop_back();
      // An idle connection has nothing to read. If its socket has something (the server's
      // farewell, or its close), the server went away: drop it rather than fail a request.
      pollfd pfd{PQsocket(idle.get()), POLLIN, 0};
      const bool stale = poll(&pfd, 1, 0) != 0;
      if (!stale && PQstatus(idle.get()) == CONNECTION_OK) conn = std::move(idle);
    }
  }
  if (!conn) {
    try {
      conn = connect(conninfo_);
    } catch (...) {
      std::lock_guard lock(mutex_);
      release_slot(share_key, me, started);
      throw;
    }
  }
  if (long_work_ != LongWork::as_is) {
    // Asked once, on a connection no one else uses yet, outside the lock.
    std::call_once(learnt_data_directory_,
                   [&] { data_directory_ = server_data_directory(conn.get()); });
    std::lock_guard lock(mutex_);
    lend(id, conn.get(), share_key, PoolClock::now());
  }
  return Lease(this, std::move(conn), generation, share_key, started, id);
}

void Pool::lend(std::uint64_t id, PGconn* conn, const std::string& share,
                PoolClock::time_point now) {
  Out& out = out_[id];
  out.pid = PQbackendPID(conn);
  out.started = now;
  const auto load = callers_.find(share);
  const bool heavy = load != callers_.end() && is_heavy(load->second, now);
  if (long_work_ == LongWork::lowered || heavy) lower(out);
}

void Pool::lower_long_leases(PoolClock::time_point now) {
  if (long_work_ != LongWork::lowered_if_heavy) return;
  for (auto& [id, out] : out_) {
    if (!out.tried && now - out.started >= kHeavyLease) lower(out);
  }
}

void Pool::lower(Out& out) {
  out.tried = true;
  // Only a process of this machine's server, known by the folder it works in; and only when the
  // system lets the gateway change it. Otherwise the work runs at its usual priority.
  if (!data_directory_ || !is_local_backend(out.pid, *data_directory_)) return;
  const auto normal = priority_of(out.pid);
  if (!normal || !lower_priority(out.pid, *normal)) return;
  out.normal = *normal;
  out.lowered = true;
}

void Pool::release_slot(const std::string& share_key, std::thread::id holder,
                        PoolClock::time_point started) {
  const auto now = PoolClock::now();
  auto held = holders_.find(holder);
  if (held != holders_.end()) holders_.erase(held);
  auto found = callers_.find(share_key);
  if (found != callers_.end()) {
    CallerLoad& load = found->second;
    --load.held;
    auto start = std::find(load.lease_starts.begin(), load.lease_starts.end(), started);
    if (start != load.lease_starts.end()) load.lease_starts.erase(start);
    record_lease(load, now - started);
    load.last_seen = now;
  }
  --in_use_;
  hand_out(now);
}

void Pool::give_back(Connection conn, unsigned generation, const std::string& share,
                     std::thread::id holder, PoolClock::time_point started, std::uint64_t id) {
  bool reusable = conn && PQstatus(conn.get()) == CONNECTION_OK &&
                  PQtransactionStatus(conn.get()) == PQTRANS_IDLE;
  std::lock_guard lock(mutex_);
  if (const auto out = out_.find(id); out != out_.end()) {
    // A server process that stays lowered would slow whoever gets it next: one the system will
    // not raise again (an unprivileged user may lower a priority, not raise it) is closed.
    if (out->second.lowered && !restore_priority(out->second.pid, out->second.normal)) {
      reusable = false;
    }
    out_.erase(out);
  }
  if (reusable && generation == generation_) idle_.push_back(std::move(conn));
  release_slot(share, holder, started);
}

std::size_t Pool::waiting(const std::string& share) {
  std::lock_guard lock(mutex_);
  auto found = callers_.find(share);
  return found == callers_.end() ? 0 : found->second.waiting;
}

std::size_t Pool::held(const std::string& share) {
  std::lock_guard lock(mutex_);
  auto found = callers_.find(share);
  return found == callers_.end() ? 0 : found->second.held;
}

std::size_t Pool::lowered() {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(out_.begin(), out_.end(), [](const auto& out) { return out.second.lowered; }));
}

void Pool::reset() {
  std::lock_guard lock(mutex_);
  ++generation_;
  idle_.clear();
}

}  // namespace corralix::cloud::db
