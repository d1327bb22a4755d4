// The gateway as the page meets it, over HTTP with keep-alive connections: a 5,000-row list with
// an embedded relation beside the same rows built as JSON by PostgreSQL through libpq (ratio,
// aim <= 1.5), and one-row reads per second with 16 concurrent clients beside 16 libpq clients.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using Clock = std::chrono::steady_clock;

// Prints two comparisons of the gateway with libpq, both run on one temporary database owned by a
// single signed-up user. The seeded rows carry that user's id, so sign-up must come before the
// inserts. The list part alternates a gateway fetch and a libpq query in one thread and compares
// medians. The throughput part hands two kinds of worker to the same threaded loop, one using
// Client and one using a database connection. On the libpq side as_user opens a transaction with
// the user's role and claims, and the caller commits it.
constexpr int kRounds = 25;
// Sets the gateway's pool_size as well as the number of threads, so both change together.
constexpr int kClients = 16;
constexpr auto kThroughputWindow = std::chrono::seconds(3);

// Both policies compare user_id with auth.uid(), so rows stored under another id than the
// signed-in user's would be left out of the results on both sides.
constexpr const char* kFixture = R"sql(
CREATE TABLE public.hb_farms (id bigint PRIMARY KEY, user_id uuid NOT NULL, name text NOT NULL);
CREATE TABLE public.hb_animals (
  id bigint PRIMARY KEY, user_id uuid NOT NULL,
  farm_id bigint NOT NULL REFERENCES public.hb_farms (id),
  name text NOT NULL, weight numeric, born date);
CREATE INDEX ON public.hb_animals (farm_id);
ALTER TABLE public.hb_farms ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.hb_animals ENABLE ROW LEVEL SECURITY;
CREATE POLICY own ON public.hb_farms FOR ALL TO authenticated USING (user_id = auth.uid());
CREATE POLICY own ON public.hb_animals FOR ALL TO authenticated USING (user_id = auth.uid());
)sql";

// One keep-alive HTTP connection.
class Client {
 public:
  explicit Client(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      throw std::runtime_error("cannot connect");
    }
    const int yes = 1;
    // Sends each small request at once instead of letting TCP hold it back to join it with later
    // data.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  ~Client() { close(fd_); }
  // Returns the body; throws unless the status is 200.
  std::string get(const std::string& target, const std::string& headers) {
    // Each line in headers must end with its own CRLF; the CRLF added last then makes the blank
    // line that closes the request head.
    const std::string req = "GET " + target + " HTTP/1.1\r\nHost: b\r\n" + headers + "\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process. A partial send counts as a failure too.
    if (send(fd_, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
      throw std::runtime_error("send failed");
    }
    std::size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) fill();
    const std::string head = buffer_.substr(0, head_end);
    // The status code starts at offset 9, after the nine characters of "HTTP/1.1 ".
    if (head.compare(9, 3, "200") != 0) throw std::runtime_error("status: " + head.substr(0, 40));
    const std::size_t cl = head.find("Content-Length: ");
    const std::size_t length = std::stoul(head.substr(cl + 16));
    while (buffer_.size() < head_end + 4 + length) fill();
    std::string body = buffer_.substr(head_end + 4, length);
    // Drops just this answer: the head, its 4-byte blank line and the body. Bytes already read
    // past it stay, so the next get starts at a status line.
    buffer_.erase(0, head_end + 4 + length);
    return body;
  }

 private:
  // Appends whatever one recv delivers, which may be part of an answer. A close (0) and an error
  // (-1) both throw, so the loops in get cannot spin on a dead connection.
  void fill() {
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("connection closed");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
  int fd_;
  std::string buffer_;
};

// Sorts its own copy, so the caller's samples keep their order. With 25 samples it returns index
// 12, the 13th smallest; the input must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Leaves the transaction open: the role and the claims are local to it and vanish at COMMIT, so
// the caller runs its query and then commits before calling this again on the same connection.
void as_user(PGconn* conn, const std::string& user) {
  db::exec(conn, "BEGIN");
  db::exec(conn, "SET LOCAL ROLE authenticated");
  db::exec(conn, "SELECT set_config('request.jwt.claims', $1, true)",
           {R"({"role":"authenticated","sub":")" + user + "\"}"});
}

}  // namespace

int main() {
  // The gateway's request log would drown the figures.
  if (!std::freopen("/dev/null", "w", stderr)) return 1;
  testing::TempDatabase database(kFixture);
  testing::RunningGateway gw([](Settings& s) { s.pool_size = kClients; }, {}, database.conninfo());
  const auto session = gw.sign_up("bench@example.test");
  const std::string user = session["user"]["id"];
  const std::string headers = "apikey: " + gw.gateway().anon_key + "\r\nAuthorization: Bearer " +
                              session["access_token"].get<std::string>() + "\r\n";
  {
    auto admin = database.connect();
    // Farms go in first because each animal's farm_id references one.
    db::exec(admin.get(),
             "INSERT INTO hb_farms SELECT g, $1::uuid, 'Finca ' || g FROM generate_series(1, 50) g",
             {user});
    // Farm ids come from 1 + g % 50, so g = 49 gives farm 50 and g = 50 gives farm 1: 100 animals
    // for each farm.
    db::exec(admin.get(),
             "INSERT INTO hb_animals SELECT g, $1::uuid, 1 + g % 50, 'Animal ' || g, "
             "300 + g % 200, date '2020-01-01' + g % 1500 FROM generate_series(1, 5000) g",
             {user});
    db::exec(admin.get(), "ANALYZE");
  }

  // 1. The list, through the gateway and straight through libpq.
  const std::string list = "/rest/v1/hb_animals?select=id,name,weight,born,hb_farms(id,name)";
  // Aggregates the whole list into one text value, so row 0, column 0 holds everything; coalesce
  // gives '[]' when no row is visible.
  const std::string direct =
      "SELECT coalesce(json_agg(t), '[]')::text FROM (SELECT a.id, a.name, a.weight, a.born, "
      "json_build_object('id', f.id, 'name', f.name) AS hb_farms FROM hb_animals a "
      "JOIN hb_farms f ON f.id = a.farm_id) t";
  Client client(gw.port());
  auto conn = database.connect();
  std::vector<double> via_gateway, via_libpq;
  std::size_t gateway_bytes = 0, libpq_bytes = 0;
  // Runs 28 times and discards the first 3 as warm-up, which leaves kRounds samples on each side.
  for (int i = 0; i < kRounds + 3; ++i) {
    auto start = Clock::now();
    gateway_bytes = client.get(list, headers).size();
    if (i >= 3) via_gateway.push_back(ms_since(start));
    // The libpq time includes BEGIN, the role, the claims and COMMIT, not the query alone.
    start = Clock::now();
    as_user(conn.get(), user);
    auto r = db::exec(conn.get(), direct);
    libpq_bytes = db::text(r.get(), 0, 0).size();
    db::exec(conn.get(), "COMMIT");
    if (i >= 3) via_libpq.push_back(ms_since(start));
  }
  const double g = median(via_gateway), p = median(via_libpq);
  std::printf("list of 5,000 rows with an embedded farm (median of %d)\n", kRounds);
  std::printf("  gateway over HTTP: %8.2f ms  (%zu bytes)\n", g, gateway_bytes);
  std::printf("  libpq directly:    %8.2f ms  (%zu bytes)\n", p, libpq_bytes);
  std::printf("  ratio:             %8.2f  (aim <= 1.5)\n", g / p);

  // 2. One-row reads, 16 clients at once.
  std::atomic<bool> go{false}, done{false};
  // Calls one inside each thread, so every client builds its own connection there; the callable it
  // returns is then given row ids until done is set.
  const auto run = [&](auto&& one) {
    std::atomic<long> count{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      threads.emplace_back([&, c] {
        auto work = one(c);
        while (!go) std::this_thread::yield();
        long mine = 0;
        // Clients start 313 ids apart and wrap at the table's 5,000 rows: client 15 begins at id
        // 4696 and returns to id 1 at i = 305. A request under way when done is set still counts.
        for (int i = 0; !done; ++i, ++mine) work(1 + (c * 313 + i) % 5000);
        // Added once at the end, so the threads do not contend for the shared counter while they
        // are measured.
        count += mine;
      });
    }
    go = true;
    std::this_thread::sleep_for(kThroughputWindow);
    done = true;
    for (auto& t : threads) t.join();
    // Reset after the join, because the next run shares both flags: with done still set its loops
    // would end at once.
    go = false;
    done = false;
    return static_cast<double>(count) / std::chrono::duration<double>(kThroughputWindow).count();
  };
  const double http_rps = run([&](int) {
    // The returned callable shares ownership of the connection, which therefore lives until the
    // thread has finished its loop.
    auto c = std::make_shared<Client>(gw.port());
    return [c, &headers](int id) {
      c->get("/rest/v1/hb_animals?select=id,name&id=eq." + std::to_string(id), headers);
    };
  });
  const double pq_rps = run([&](int) {
    auto c = std::make_shared<db::Connection>(database.connect());
    return [c, &user](int id) {
      as_user(c->get(), user);
      db::exec(c->get(), "SELECT id, name FROM hb_animals WHERE id = $1::bigint",
               {std::to_string(id)});
      db::exec(c->get(), "COMMIT");
    };
  });
  std::printf("one-row select, %d concurrent clients, %lld s each\n", kClients,
              static_cast<long long>(kThroughputWindow.count()));
  std::printf("  gateway over HTTP: %10.0f requests/s\n", http_rps);
  std::printf("  libpq directly:    %10.0f requests/s\n", pq_rps);
  // Throughput over throughput, so here a figure below 1 means the gateway is slower; in the
  // list's ratio of times that is a figure above 1.
  std::printf("  ratio:             %10.2f\n", http_rps / pq_rps);
  return 0;
}
