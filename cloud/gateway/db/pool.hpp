#pragma once
// A fixed-size pool of database connections, opened on demand. A connection that broke or was
// left inside a transaction is closed instead of being handed out again.
//
// The connections are shared fairly between callers. Each lease is taken for a share (a user,
// or a client address for anonymous calls): one share holds at most `per_share` connections at
// once, and a freed connection goes to the waiting share that holds the fewest, the longest
// waiting first. So a caller with many requests queues behind itself, never in front of others.
// A thread never waits for a second connection while it holds one: that could leave every
// connection held by a request waiting for another, and is refused as a programming error.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"

namespace corralix::cloud::db {

class Pool;

// One borrowed connection; goes back to the pool when destroyed.
class Lease {
 public:
  Lease(Pool* pool, Connection conn, unsigned generation, std::string share)
      : pool_(pool), conn_(std::move(conn)), generation_(generation), share_(std::move(share)) {}
  Lease(Lease&& other) noexcept;
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  PGconn* get() const { return conn_.get(); }

 private:
  Pool* pool_;
  Connection conn_;
  unsigned generation_;
  std::string share_;
  std::thread::id holder_ = std::this_thread::get_id();
};

class Pool {
 public:
  // Requests of one share that may wait at once; one more answers busy without waiting.
  static constexpr std::size_t kQueuedPerShare = 32;

  // `per_share` 0: the whole pool. `queue_wait`: how long acquire(share) waits.
  Pool(std::string conninfo, std::size_t size, std::size_t per_share = 0,
       std::chrono::milliseconds queue_wait = std::chrono::seconds(10));
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits up to `wait` for a connection of `share`. Throws DbError: marked busy when the share
  // got none in time (or queues too many requests already), connection_lost when the database
  // cannot be reached. Throws std::logic_error when this thread already holds a lease.
  Lease acquire(const std::string& share) { return acquire(share, queue_wait_); }
  // `give_up`, when given, is asked every tenth of a second while waiting: true stops the wait
  // (as busy), for a request whose client has left.
  Lease acquire(const std::string& share, std::chrono::milliseconds wait,
                const std::function<bool()>& give_up = {});

  const std::string& conninfo() const { return conninfo_; }
  // Requests of `share` waiting for a connection now.
  std::size_t waiting(const std::string& share);
  std::size_t per_share() const { return per_share_; }

  // Forgets every connection opened so far (idle ones now, leased ones when they come back):
  // for when the server was restarted and old sessions may still look alive.
  void reset();

 private:
  friend class Lease;
  struct Waiter;
  struct Share {
    std::size_t held = 0;
    std::size_t waiting = 0;
  };
  void give_back(Connection conn, unsigned generation, const std::string& share,
                 std::thread::id holder);
  // Hands free connections to waiters, fairest first. Called with the mutex held.
  void hand_out();
  void release_slot(const std::string& share, std::thread::id holder);

  std::string conninfo_;
  std::size_t size_;
  std::size_t per_share_;
  std::chrono::milliseconds queue_wait_;
  std::size_t in_use_ = 0;
  unsigned generation_ = 0;
  std::uint64_t next_ticket_ = 0;
  std::vector<Connection> idle_;
  std::vector<Waiter*> waiting_;
  std::map<std::string, Share> shares_;
  std::multiset<std::thread::id> holders_;
  std::mutex mutex_;
};

}  // namespace corralix::cloud::db
