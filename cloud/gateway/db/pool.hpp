#pragma once
// A fixed-size pool of database connections, opened on demand. A connection that broke or was
// left inside a transaction is closed instead of being handed out again.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "db/connection.hpp"

namespace corralix::cloud::db {

class Pool;

// One borrowed connection; goes back to the pool when destroyed.
class Lease {
 public:
  Lease(Pool* pool, Connection conn, unsigned generation)
      : pool_(pool), conn_(std::move(conn)), generation_(generation) {}
  Lease(Lease&&) noexcept = default;
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  PGconn* get() const { return conn_.get(); }

 private:
  Pool* pool_;
  Connection conn_;
  unsigned generation_;
};

class Pool {
 public:
  Pool(std::string conninfo, std::size_t size);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits up to `wait` for a free slot. Throws DbError (connection_lost) when the database
  // cannot be reached, or when every connection stays busy for the whole wait.
  Lease acquire(std::chrono::milliseconds wait = std::chrono::seconds(10));

  const std::string& conninfo() const { return conninfo_; }

  // Forgets every connection opened so far (idle ones now, leased ones when they come back):
  // for when the server was restarted and old sessions may still look alive.
  void reset();

 private:
  friend class Lease;
  void give_back(Connection conn, unsigned generation);

  std::string conninfo_;
  std::size_t size_;
  std::size_t in_use_ = 0;
  unsigned generation_ = 0;
  std::vector<Connection> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace corralix::cloud::db
