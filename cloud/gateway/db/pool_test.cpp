#include "db/pool.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <thread>

#include "db/backend_priority.hpp"
#include "db/pg_cluster.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::db {
namespace {

TEST(Pool, ReusesCleanConnectionsAndDropsOnesLeftInATransaction) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 1);
  std::string first_pid;
  {
    auto lease = pool.acquire("user:a");
    first_pid = text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0);
  }
  {
    auto lease = pool.acquire("user:a");
    EXPECT_EQ(text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0), first_pid);
    exec(lease.get(), "BEGIN");
  }
  auto lease = pool.acquire("user:a");
  EXPECT_NE(text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0), first_pid);
  EXPECT_EQ(PQtransactionStatus(lease.get()), PQTRANS_IDLE);
}

TEST(Pool, UnreachableDatabaseIsReportedAsLostAndFreesTheSlot) {
  Pool pool("host=127.0.0.1 port=" + std::to_string(free_port()) + " connect_timeout=2", 1);
  for (int i = 0; i < 2; ++i) {
    try {
      pool.acquire("user:a", std::chrono::milliseconds(100));
      FAIL() << "expected an error";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.connection_lost());
      EXPECT_NE(std::string(e.what()).find("could not connect"), std::string::npos);
    }
  }
}

// A lease taken on its own thread, held until the test lets it go.
class Holder {
 public:
  Holder(Pool& pool, std::string share)
      : thread_([this, &pool, share = std::move(share)] {
          try {
            auto lease = pool.acquire(share);
            got_.set_value(true);
            release_.get_future().wait();
          } catch (const DbError& e) {
            got_.set_value(false);
          }
        }) {}
  ~Holder() {
    release();
    thread_.join();
  }
  // True once it holds a connection, false when it was refused; nullopt while it waits.
  std::optional<bool> got(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    if (got_future_.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return got_future_.get();
  }
  void release() {
    if (!released_) release_.set_value();
    released_ = true;
  }

 private:
  std::promise<bool> got_;
  std::future<bool> got_future_ = got_.get_future();
  std::promise<void> release_;
  bool released_ = false;
  std::thread thread_;
};

void wait_until_queued(Pool& pool, const std::string& share, std::size_t count) {
  while (pool.waiting(share) < count) std::this_thread::yield();
}

TEST(Pool, ACallerQueuesBehindItselfNeverInFrontOfOthers) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 2, 2, std::chrono::seconds(20));
  constexpr auto kLong = std::chrono::seconds(20);
  // A is known to the pool (a caller never seen holds one connection until its first ends).
  pool.acquire("user:a");
  Holder a1(pool, "user:a"), a2(pool, "user:a");
  ASSERT_EQ(a1.got(kLong), true);
  ASSERT_EQ(a2.got(kLong), true);
  // The pool is full: a third request of A queues first, then one of B.
  Holder a3(pool, "user:a");
  wait_until_queued(pool, "user:a", 1);
  Holder b(pool, "user:b");
  wait_until_queued(pool, "user:b", 1);
  // The first connection freed goes to B, which holds none, though A asked earlier.
  a1.release();
  EXPECT_EQ(b.got(kLong), true);
  EXPECT_EQ(a3.got(), std::nullopt);
  a2.release();
  EXPECT_EQ(a3.got(kLong), true);
}

TEST(Pool, AnswersBusyWhenACallersTurnDoesNotComeAndRefusesASecondLease) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 4, 1, std::chrono::milliseconds(200));
  auto lease = pool.acquire("user:a", std::chrono::seconds(20));
  // Another request of the same caller waits for its turn, which does not come in time.
  std::thread([&] {
    try {
      pool.acquire("user:a");
      ADD_FAILURE() << "expected busy";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.busy());
      // Its own request held its share: that is what the answer says.
      EXPECT_TRUE(e.busy_with_own_work());
      EXPECT_FALSE(e.connection_lost());
    }
  }).join();
  // Others are served meanwhile.
  Holder other(pool, "user:b");
  EXPECT_EQ(other.got(std::chrono::seconds(20)), true);
  // The thread holding a lease may not wait for another: that is how a pool deadlocks.
  EXPECT_THROW(pool.acquire("user:c"), std::logic_error);
}

TEST(Pool, ARequestKeptWaitingByOthersWorkIsNotBlamedOnItsCaller) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 1, 0, std::chrono::milliseconds(200));
  Holder other(pool, "user:a");
  ASSERT_EQ(other.got(std::chrono::seconds(20)), true);
  std::thread([&] {
    try {
      pool.acquire("user:b");
      ADD_FAILURE() << "expected busy";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.busy());
      EXPECT_FALSE(e.busy_with_own_work());
    }
  }).join();
}

int backend_pid(const Lease& lease) { return PQbackendPID(lease.get()); }

// The priority of a server process once the pool has it back: its usual one, or the process is
// gone (a connection the system would not raise again is closed).
bool back_to_normal(int pid, int normal) {
  // A closed connection's server process ends on its own time, later on a busy machine.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    const auto now = priority_of(pid);
    if (!now || *now == normal) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(Pool, ALeaseHeldPastTheHeavyMarkRunsLowerUntilItComesBack) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 4, 0, std::chrono::seconds(20), LongWork::lowered_if_heavy);
  std::optional<Lease> long_one(pool.acquire("user:long"));
  const int pid = backend_pid(*long_one);
  const auto normal = priority_of(pid);
  ASSERT_TRUE(normal.has_value());
  // Quick leases of others go at their usual priority; each look at the pool also finds the
  // long lease once it passes the mark.
  std::thread([&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pool.lowered() == 0 && std::chrono::steady_clock::now() < give_up) {
      auto quick = pool.acquire("user:quick");
      EXPECT_EQ(priority_of(backend_pid(quick)), normal);
    }
  }).join();
  EXPECT_EQ(priority_of(pid), *normal + kLowerBy);
  long_one.reset();
  EXPECT_EQ(pool.lowered(), 0u);
  EXPECT_TRUE(back_to_normal(pid, *normal));
  // The caller is known heavy now: its next lease runs lower from the start.
  auto again = pool.acquire("user:long");
  EXPECT_EQ(priority_of(backend_pid(again)), *normal + kLowerBy);
}

TEST(Pool, APoolForLongJobsLowersEveryLeaseAndAPlainPoolNone) {
  testing::TempDatabase database;
  Pool jobs(database.conninfo(), 1, 0, std::chrono::seconds(20), LongWork::lowered);
  Pool plain(database.conninfo(), 1, 0, std::chrono::seconds(20));
  int pid = 0;
  int normal = 0;
  {
    auto lease = plain.acquire("user:a");
    pid = backend_pid(lease);
    normal = priority_of(pid).value();
    EXPECT_EQ(plain.lowered(), 0u);
  }
  {
    auto lease = jobs.acquire("user:a");
    pid = backend_pid(lease);
    EXPECT_EQ(jobs.lowered(), 1u);
    EXPECT_EQ(priority_of(pid), normal + kLowerBy);
  }
  EXPECT_TRUE(back_to_normal(pid, normal));
}

TEST(Pool, OnlyAServerProcessOfThisMachinesServerIsTouched) {
  testing::TempDatabase database;
  auto conn = database.connect();
  const auto data = server_data_directory(conn.get());
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(is_local_backend(PQbackendPID(conn.get()), *data));
  // A process id a server elsewhere gave may name an unrelated process here.
  EXPECT_FALSE(is_local_backend(getpid(), *data));
  EXPECT_FALSE(is_local_backend(PQbackendPID(conn.get()), "/elsewhere/data"));
}

TEST(Pool, ParametersAreValuesNeverSql) {
  testing::TempDatabase database;
  auto conn = database.connect();
  const std::string hostile = "x'); DROP TABLE user_settings; --";
  auto r = exec(conn.get(), "SELECT $1::text, $2::text IS NULL", {hostile, std::nullopt});
  EXPECT_EQ(text(r.get(), 0, 0), hostile);
  EXPECT_EQ(text(r.get(), 0, 1), "t");
  EXPECT_EQ(quote_ident("a\"b"), "\"a\"\"b\"");
}

}  // namespace
}  // namespace corralix::cloud::db
