#pragma once
// A fixed-size pool of database connections, opened on demand (and, when heavy work runs lowered,
// a lane beside it for heavy callers' statements, see pool_schedule.hpp). A connection that broke
// or was left inside a transaction is closed instead of being handed out again.
//
// The connections are shared fairly between callers (see pool_schedule.hpp for the rule and
// why): each lease is taken for a caller (a user, or a client address for anonymous calls), a
// caller with nothing in flight is served before anyone's surplus, a few connections stay free
// for such callers, a caller's share follows the callers with work at the pool, and callers
// whose statements run long share a small lane while others are about. A request whose turn
// does not come in time is refused, saying whether its own caller's work or others' kept it.
// A thread never waits for a second connection while it holds one: that could leave every
// connection held by a request waiting for another, and is refused as a programming error.
// Long work may run at a lower processor priority on the database server (see
// backend_priority.hpp): a lease of a heavy caller, or one held past the heavy mark, has its
// server process lowered until it comes back.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "db/pool_schedule.hpp"

namespace corralix::cloud::db {

class Pool;

// One borrowed connection; goes back to the pool when destroyed.
class Lease {
 public:
  Lease(Pool* pool, Connection conn, unsigned generation, std::string share,
        PoolClock::time_point started, std::uint64_t id)
      : pool_(pool),
        conn_(std::move(conn)),
        generation_(generation),
        share_(std::move(share)),
        started_(started),
        id_(id) {}
  Lease(Lease&& other) noexcept;
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  PGconn* get() const { return conn_.get(); }

 private:
  Pool* pool_;
  Connection conn_;
  unsigned generation_;
  std::string share_;
  PoolClock::time_point started_;
  std::uint64_t id_;
  std::thread::id holder_ = std::this_thread::get_id();
};

// Which leases' server processes run at a lower priority.
enum class LongWork {
  as_is,             // none
  lowered_if_heavy,  // a heavy caller's, and any held past the heavy mark
  lowered,           // every one: a pool kept for long jobs
};

class Pool {
 public:
  // Requests of one caller that may wait at once; one more answers busy without waiting.
  static constexpr std::size_t kQueuedPerShare = 32;

  // `per_share`: the most one caller may hold whatever its share (0: no such cap).
  // `queue_wait`: how long acquire(share) waits.
  Pool(std::string conninfo, std::size_t size, std::size_t per_share = 0,
       std::chrono::milliseconds queue_wait = std::chrono::seconds(10),
       LongWork long_work = LongWork::as_is);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits up to `wait` for a connection of `share`. Throws DbError: marked busy when the caller
  // got none in time (or queues too many requests already), naming whose work kept it;
  // connection_lost when the database cannot be reached. Throws std::logic_error when this
  // thread already holds a lease.
  Lease acquire(const std::string& share) { return acquire(share, queue_wait_); }
  // `give_up`, when given, is asked every tenth of a second while waiting: true stops the wait
  // (as busy), for a request whose client has left.
  Lease acquire(const std::string& share, std::chrono::milliseconds wait,
                const std::function<bool()>& give_up = {});

  const std::string& conninfo() const { return conninfo_; }
  // Requests of `share` waiting for a connection now.
  std::size_t waiting(const std::string& share);
  // Connections `share` holds now.
  std::size_t held(const std::string& share);

  // Leases whose server process runs at a lower priority now.
  std::size_t lowered();

  // Forgets every connection opened so far (idle ones now, leased ones when they come back):
  // for when the server was restarted and old sessions may still look alive.
  void reset();

 private:
  friend class Lease;
  struct Waiter;
  // A lease out now, and its server process when the gateway may change its priority.
  struct Out {
    int pid = 0;
    PoolClock::time_point started;
    bool tried = false;  // to lower it, once
    bool lowered = false;
    int normal = 0;  // its priority before
  };
  void give_back(Connection conn, unsigned generation, const std::string& share,
                 std::thread::id holder, PoolClock::time_point started, std::uint64_t id);
  // Books a lease handed out on `conn`, lowering its priority when its work is long. Called with
  // the mutex held.
  void lend(std::uint64_t id, PGconn* conn, const std::string& share, PoolClock::time_point now);
  // Lowers the leases held past the heavy mark. Called with the mutex held.
  void lower_long_leases(PoolClock::time_point now);
  void lower(Out& out);
  // Hands free connections to waiters by the schedule. Called with the mutex held.
  void hand_out(PoolClock::time_point now);
  bool light_about(PoolClock::time_point now) const;
  void release_slot(const std::string& share, std::thread::id holder,
                    PoolClock::time_point started);
  void forget_idle_callers(PoolClock::time_point now);

  std::string conninfo_;
  PoolShape shape_;
  std::chrono::milliseconds queue_wait_;
  LongWork long_work_;
  std::size_t in_use_ = 0;
  unsigned generation_ = 0;
  std::uint64_t next_ticket_ = 0;
  PoolClock::time_point last_light_grant_{};
  PoolClock::time_point last_forget_{};
  std::vector<Connection> idle_;
  std::vector<Waiter*> waiting_;
  CallerLoads callers_;
  std::multiset<std::thread::id> holders_;
  std::uint64_t next_lease_ = 0;
  std::map<std::uint64_t, Out> out_;
  std::mutex mutex_;
  // Learnt from the first connection: where the server's processes work, to tell them here.
  std::once_flag learnt_data_directory_;
  std::optional<std::string> data_directory_;
};

}  // namespace corralix::cloud::db
