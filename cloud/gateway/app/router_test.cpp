/*
 * Tests the gateway from outside, each test starting its own instance and sending it real HTTP
 * requests. Some tests also open a direct database connection to create tables and functions, or
 * stop the database server to see how requests fare. Schema changes reach the gateway through its
 * watcher thread, some time after the SQL has run, so those tests poll until the expected status
 * appears instead of checking once.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "db/connection.hpp"
#include "db/pg_cluster.hpp"
#include "functions/helpers.hpp"
#include "testing/gateway_fixture.hpp"

namespace corralix::cloud {
namespace {

using nlohmann::json;
using testing::RunningGateway;

// Registers three functions of its own to check what dispatch gives them: the caller taken from
// the token, the parsed body, the demand for a signed-in user and the rate limit.
TEST(Router, EdgeFunctionsGetTheVerifiedCaller) {
  functions::Registry extra;
  // The closing true demands a signed-in user, which is why the call without a token gets 401
  // further down; "limited" has false and is called without one.
  extra["whoami"] = {
      [](const functions::FunctionRequest& r, Gateway&) {
        return functions::FunctionResponse{200, {{"user", r.caller.user_id}, {"echo", r.body}}};
      },
      true};
  extra["limited"] = {[](const functions::FunctionRequest&, Gateway& g) {
                        // Two calls are let through in 60 seconds, so of the three at the end of
                        // the test the first two get 200 and the third 429.
                        if (!functions::within_rate(g, "limited", 2, std::chrono::seconds(60))) {
                          return functions::error(429, "Demasiados intentos");
                        }
                        return functions::FunctionResponse{};
                      },
                      false};
  extra["device"] = {[](const functions::FunctionRequest& r, Gateway& g) {
                       return functions::FunctionResponse{
                           200, functions::start_session_for(g, r.caller.share, r.caller.user_id,
                                                             {{"device_id", "tablet-1"}})};
                     },
                     true};
  RunningGateway gw({}, extra);
  const json session = gw.sign_up("ana@example.test");
  auto r = gw.call("POST", "/functions/v1/whoami", {{"x", 1}}, session["access_token"]);
  ASSERT_EQ(r.status, 200);
  // The id comes from the verified token, as the request body never mentions it.
  EXPECT_EQ(json::parse(r.body)["user"], session["user"]["id"]);
  EXPECT_EQ(json::parse(r.body)["echo"]["x"], 1);
  EXPECT_EQ(gw.call("POST", "/functions/v1/whoami", {{"x", 1}}).status, 401);
  // A session minted for a paired device reads, but may not change the account.
  auto device = gw.call("POST", "/functions/v1/device", nullptr, session["access_token"]);
  ASSERT_EQ(device.status, 200);
  const std::string device_token = json::parse(device.body)["access_token"];
  EXPECT_EQ(gw.call("GET", "/auth/v1/user", nullptr, device_token).status, 200);
  EXPECT_EQ(gw.call("PUT", "/auth/v1/user", {{"password", "otra-clave"}}, device_token).status,
            403);
  EXPECT_EQ(gw.call("POST", "/functions/v1/nope", json::object()).status, 404);
  EXPECT_EQ(gw.call("POST", "/functions/v1/limited").status, 200);
  EXPECT_EQ(gw.call("POST", "/functions/v1/limited").status, 200);
  EXPECT_EQ(gw.call("POST", "/functions/v1/limited").status, 429);
}

// Covers both the preflight and a refusal made before routing, since the page needs the CORS
// headers on each.
TEST(Router, AnswersPreflightForThePageOriginsOnly) {
  RunningGateway gw;
  auto ok =
      testing::request(gw.port(), "OPTIONS", "/rest/v1/user_settings",
                       "Origin: corralix://localhost\r\nAccess-Control-Request-Method: GET\r\n"
                       "Access-Control-Request-Headers: apikey, authorization, prefer");
  EXPECT_EQ(ok.status, 204);
  EXPECT_EQ(ok.headers["access-control-allow-origin"], "corralix://localhost");
  // The list holds only header names, commas and spaces, so it comes back unchanged instead of the
  // fixed list.
  EXPECT_EQ(ok.headers["access-control-allow-headers"], "apikey, authorization, prefer");
  auto other = testing::request(gw.port(), "OPTIONS", "/rest/v1/user_settings",
                                "Origin: https://evil.test\r\nAccess-Control-Request-Method: GET");
  // A refusal shows in the missing header, not in the status, which is 204 here too.
  EXPECT_EQ(other.headers.count("access-control-allow-origin"), 0u);
  // Announces 200,000,000 bytes but sends none, so the answer has to come from the head alone. The
  // valid key is needed because admit_request would answer 401 without it.
  auto big =
      testing::raw_exchange(gw.port(),
                            "POST /rest/v1/user_settings HTTP/1.1\r\n"
                            "Origin: corralix://localhost\r\napikey: " +
                                gw.gateway().anon_key + "\r\nContent-Length: 200000000\r\n\r\n");
  EXPECT_EQ(big.status, 413);
  // Without this header the page could not read the 413 and would see only a failed request.
  EXPECT_EQ(big.headers["access-control-allow-origin"], "corralix://localhost");
}

// The test owns the database server and gives the gateway only its connection string, so the
// gateway has no cluster to restart and the test decides when the outage begins and ends.
TEST(Router, DatabaseOutageAnswers503AndRecovers) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/corralix-down-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  // The port is chosen once and reused at each start, so the connection string the gateway holds
  // stays valid.
  const int port = db::free_port();
  auto cluster = db::PgCluster::start({dir, port});
  {
    RunningGateway gw({}, {}, cluster->conninfo());
    ASSERT_EQ(testing::request(gw.port(), "GET", "/health").status, 200);
    // A restart between two requests: the pooled connection is stale, the request still works.
    cluster->stop();
    cluster = db::PgCluster::start({dir, port});
    EXPECT_EQ(
        gw.call("POST", "/auth/v1/signup", {{"email", "a@example.test"}, {"password", "secret123"}})
            .status,
        200);

    cluster->stop();
    auto down = gw.call("POST", "/auth/v1/token?grant_type=password",
                        {{"email", "a@example.test"}, {"password", "secret123"}});
    EXPECT_EQ(down.status, 503);
    // The status alone could come from another failure; the text shows that the outage was
    // recognized.
    EXPECT_NE(down.body.find("not reachable"), std::string::npos);
    EXPECT_EQ(testing::request(gw.port(), "GET", "/health").status, 503);
    cluster = db::PgCluster::start({dir, port});
    // Asked once, without polling: the first request after the server is back must already find a
    // working connection.
    EXPECT_EQ(testing::request(gw.port(), "GET", "/health").status, 200);
    EXPECT_EQ(gw.call("POST", "/auth/v1/token?grant_type=password",
                      {{"email", "a@example.test"}, {"password", "secret123"}})
                  .status,
              200);
  }
  // The gateway is gone by now; the cluster goes next, before its data folder is deleted.
  cluster.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corralix::cloud

namespace corralix::cloud {
namespace {

// With database_url empty, Instance::start runs its own PostgreSQL cluster, and the watcher thread
// is what has to bring it back.
TEST(Router, OwnDatabaseServerIsStartedAgainWhenItDies) {
  testing::RunningGateway gw([](Settings& s) { s.database_url.clear(); });
  const auto session = gw.sign_up("ana@example.test");
  ASSERT_EQ(session["user"]["email"], "ana@example.test");
  const std::string token = session["access_token"];
  // PostgreSQL writes the process id of its main server on the first line of this file.
  std::ifstream pid_file(gw.data_dir() / "postgres" / "data" / "postmaster.pid");
  pid_t pid = 0;
  pid_file >> pid;
  // If the file cannot be read, pid stays 0, and kill with 0 would signal the test's own process
  // group.
  ASSERT_GT(pid, 0);
  // SIGKILL cannot be caught, so the server dies as in a crash, with no orderly shutdown.
  kill(pid, SIGKILL);
  // Until it is back, requests get 503 (never another failure); then they work again. The probe
  // reads the user, which is not limited per minute as sign-ins are, however long the restart.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    status = gw.call("GET", "/auth/v1/user", nullptr, token).status;
    if (status == 200) break;
    ASSERT_EQ(status, 503);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(status, 200);
}

// Unlike the row cap test, this one sends no NOTIFY: creating the table has to be enough for the
// gateway to reload its schema.
TEST(Router, NewTablesAreServedWithoutARestart) {
  testing::RunningGateway gw;
  EXPECT_EQ(gw.call("GET", "/rest/v1/late_table").status, 404);
  auto db = gw.connect_db();
  db::exec_script(db.get(),
                  "CREATE TABLE public.late_table (id int PRIMARY KEY);"
                  "ALTER TABLE public.late_table ENABLE ROW LEVEL SECURITY;");
  int status = 0;
  // Up to 100 tries with 100 ms before each, so at least 10 seconds pass before the test gives up.
  for (int i = 0; i < 100 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = gw.call("GET", "/rest/v1/late_table").status;
  }
  EXPECT_EQ(status, 200);
}

// The table has five rows and the query sets no limit, so getting just ids 1 and 2 shows that
// max_rows did the cutting. Ordering by id makes those two rows predictable.
TEST(Router, TheRowCapSettingReachesTableQueries) {
  testing::RunningGateway gw([](Settings& s) { s.max_rows = 2; });
  auto db = gw.connect_db();
  db::exec_script(db.get(),
                  "CREATE TABLE public.capped (id int PRIMARY KEY);"
                  "INSERT INTO public.capped SELECT generate_series(1, 5);"
                  "NOTIFY pgrst, 'reload schema';");
  std::string body;
  for (int i = 0; i < 100; ++i) {
    auto r = gw.call("GET", "/rest/v1/capped?select=id&order=id");
    if (r.status == 200) {
      body = r.body;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // If the table was never served, body is still empty and parse throws, which fails the test.
  EXPECT_EQ(json::parse(body), json::parse(R"([{"id":1},{"id":2}])"));
}

// A request sent on a connection of its own, left unanswered until the connection is closed.
class OpenRequest {
 public:
  OpenRequest(int port, const std::string& bytes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // MSG_NOSIGNAL turns a connection closed by the other side into an error here instead of a
    // SIGPIPE that would end the test program. A partly sent request counts as a failure too.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot send the request");
    }
  }
  ~OpenRequest() { leave(); }
  // The client goes away, as a closed tab does.
  void leave() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the socket as closed, so the destructor does nothing after an explicit leave and
    // cannot close a descriptor number that has been reused.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Builds the request by hand for OpenRequest, which does not wait for the answer. For 60 seconds,
// to_string gives 60.000000, so the body is {"p_seconds":60.000000} and Content-Length is 23.
std::string job_request(const RunningGateway& gw, const std::string& token, double seconds) {
  const std::string body = "{\"p_seconds\":" + std::to_string(seconds) + "}";
  return "POST /rest/v1/rpc/rt_slow_job HTTP/1.1\r\nHost: x\r\napikey: " +
         const_cast<RunningGateway&>(gw).gateway().anon_key + "\r\nAuthorization: Bearer " + token +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Both pools have a single connection, so a job that strayed into the shared pool would block
// other requests, and a second job could run only after the first.
TEST(Router, JobsRunOnTheirOwnLaneAndStopWhenTheirClientLeaves) {
  RunningGateway gw([](Settings& s) {
    s.pool_size = 1;
    s.backup_jobs = 1;
  });
  auto db = gw.connect_db();
  // The test counts on the function's setting corralix.lane = 'jobs' to have it treated as a job.
  db::exec_script(
      db.get(),
      // Each job that starts takes a number, which its cancelling does not give back.
      "CREATE SEQUENCE public.rt_jobs_started;"
      "GRANT USAGE ON SEQUENCE public.rt_jobs_started TO authenticated;"
      "CREATE FUNCTION public.rt_slow_job(p_seconds float8) RETURNS int LANGUAGE plpgsql "
      "SET corralix.lane = 'jobs' AS $$ DECLARE n int; BEGIN "
      "n := nextval('public.rt_jobs_started'); PERFORM pg_sleep(p_seconds); "
      "RETURN n; END $$;"
      "GRANT EXECUTE ON FUNCTION public.rt_slow_job(float8) TO authenticated;"
      "NOTIFY pgrst, 'reload schema';");
  const std::string ana = gw.sign_up("ana@example.test")["access_token"];
  const std::string beto = gw.sign_up("beto@example.test")["access_token"];
  int status = 0;
  // Repeats until the reload has made the function known. The one call that succeeds runs it for 0
  // seconds and takes number 1 from the sequence.
  for (int i = 0; i < 100 && status != 200; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = gw.call("POST", "/rest/v1/rpc/rt_slow_job", {{"p_seconds", 0}}, ana).status;
  }
  ASSERT_EQ(status, 200);
  const auto running = [&] {
    // Counts the sessions now executing the function. This query contains the same name in its own
    // text, so its own backend is left out.
    auto r = db::exec(db.get(),
                      "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                      "AND query LIKE '%rt_slow_job%' AND pid <> pg_backend_pid()");
    return std::stoi(db::text(r.get(), 0, 0));
  };
  // Checks up to 200 times, 50 ms apart, for about 10 seconds of waiting, then once more for the
  // result.
  const auto until = [](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };

  // Sixty seconds is far longer than the waits below, so a job that ends during the test was
  // cancelled and did not simply finish.
  OpenRequest first(gw.port(), job_request(gw, ana, 60));
  // Waiting here makes sure the first job holds the lane before the second request is sent.
  ASSERT_TRUE(until([&] { return running() == 1; }));
  // The one connection of the shared pool is free for everyone else meanwhile.
  EXPECT_EQ(gw.call("GET", "/rest/v1/haciendas?select=id", nullptr, beto).status, 200);
  // The lane has room for one job: the second waits its turn.
  OpenRequest second(gw.port(), job_request(gw, beto, 60));
  // Gives the second job time to start, if it could, before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(running(), 1);

  // A client that leaves takes its job with it, waiting or running, long before it would end.
  const auto left = std::chrono::steady_clock::now();
  // The waiting client leaves first, so that no client is still in line when the running job frees
  // the lane.
  second.leave();
  first.leave();
  EXPECT_TRUE(until([&] { return running() == 0; }));
  // Checked separately because the polling above would accept up to about 10 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::seconds(5));
  // A second look after a pause catches a waiting job that took the freed lane late.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(running(), 0);
  // And the lane is free again; the job that only waited never ran.
  auto last = gw.call("POST", "/rest/v1/rpc/rt_slow_job", {{"p_seconds", 0}}, beto);
  EXPECT_EQ(last.status, 200);
  // Number 1 went to the successful probe and 2 to the first job, which kept it although
  // cancelled. Had the second job ever started, it would have taken 3 and this call would return
  // 4.
  EXPECT_EQ(last.body, "3");
}

}  // namespace
}  // namespace corralix::cloud
