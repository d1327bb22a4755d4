/*
 * Checks how a lost server is told from a failed statement, first on message texts alone, then on
 * a real connection to a temporary database. The last step ends a live backend and expects the
 * next exec to report connection_lost.
 */
#include "db/connection.hpp"

#include <gtest/gtest.h>

#include "testing/temp_database.hpp"

namespace corralix::cloud::db {
namespace {

TEST(Connection, NamesTheMessagesOfALostServer) {
  const std::pair<const char*, bool> cases[] = {
      {"server closed the connection unexpectedly\n\tThis probably means the server terminated "
       "abnormally\n",
       true},
      {"no connection to the server\n", true},
      {"could not send data to server: Broken pipe\n", true},
      {"could not receive data from server: Connection reset by peer\n", true},
      {"syntax error at or near \"SELEC\"", false},
      {"", false},
  };
  for (const auto& [message, lost] : cases)
    EXPECT_EQ(names_lost_connection(message), lost) << message;
}

TEST(Connection, TellsAServerThatWentAwayFromAStatementThatFailed) {
  testing::TempDatabase database;
  Connection conn = connect(database.conninfo());
  EXPECT_TRUE(server_gone(conn.get(), "57P01"));
  EXPECT_TRUE(server_gone(conn.get(), "08006"));
  EXPECT_FALSE(server_gone(conn.get(), "42601"));
  // On a healthy connection an empty SQLSTATE is not enough: the message must name a loss too.
  EXPECT_FALSE(server_gone(conn.get(), ""));
  // PQstatus reports a null handle as CONNECTION_BAD, so the first test in server_gone answers.
  EXPECT_TRUE(server_gone(nullptr, ""));

  // A backend ended from outside: the next statement is reported as a lost connection.
  Connection other = connect(database.conninfo());
  // The pid is asked for on conn itself, so the second connection ends exactly that backend and
  // survives to do it.
  const std::string pid = text(exec(conn.get(), "SELECT pg_backend_pid()").get(), 0, 0);
  exec(other.get(), "SELECT pg_terminate_backend($1::int)", {pid});
  try {
    exec(conn.get(), "SELECT 1");
    FAIL() << "expected an error";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.connection_lost()) << e.what();
  }
}

}  // namespace
}  // namespace corralix::cloud::db
