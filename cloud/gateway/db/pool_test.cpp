#include "db/pool.hpp"

#include <gtest/gtest.h>

#include "db/pg_cluster.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::db {
namespace {

TEST(Pool, ReusesCleanConnectionsAndDropsOnesLeftInATransaction) {
  testing::TempDatabase database;
  Pool pool(database.conninfo(), 1);
  std::string first_pid;
  {
    auto lease = pool.acquire();
    first_pid = text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0);
  }
  {
    auto lease = pool.acquire();
    EXPECT_EQ(text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0), first_pid);
    exec(lease.get(), "BEGIN");
  }
  auto lease = pool.acquire();
  EXPECT_NE(text(exec(lease.get(), "SELECT pg_backend_pid()").get(), 0, 0), first_pid);
  EXPECT_EQ(PQtransactionStatus(lease.get()), PQTRANS_IDLE);
}

TEST(Pool, UnreachableDatabaseIsReportedAsLostAndFreesTheSlot) {
  Pool pool("host=127.0.0.1 port=" + std::to_string(free_port()) + " connect_timeout=2", 1);
  for (int i = 0; i < 2; ++i) {
    try {
      pool.acquire(std::chrono::milliseconds(100));
      FAIL() << "expected an error";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.connection_lost());
      EXPECT_NE(std::string(e.what()).find("could not connect"), std::string::npos);
    }
  }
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
