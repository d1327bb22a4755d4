// /rest/v1 over HTTP: a 5,000-row list with an embedded relation fetched from a running gateway
// by a signed-in user, beside the same SQL run straight through libpq under
// the same role and claims; the ratio is what the gateway adds. Then one-row reads per second
// with 16 concurrent clients.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "rest/api_request.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"
#include "rest_list_timing.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using bench::Clock;

constexpr int kRows = 5000;
constexpr int kRounds = 25;
constexpr int kClients = 16;
constexpr const char* kRowsSql = R"sql(
INSERT INTO public.bench_farms SELECT g, $1::uuid, 'Finca ' || g FROM generate_series(1, 50) g;
)sql";
constexpr const char* kAnimalsSql = R"sql(
INSERT INTO public.bench_animals
  SELECT g, $1::uuid, 1 + g % 50, 'Animal ' || g, 300 + g % 200, date '2020-01-01' + g % 1500,
         ARRAY['a', 'b']
  FROM generate_series(1, 5000) g
)sql";

// User and system CPU time of the process or the calling thread, in microseconds.
long long cpu_us(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto us = [](const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

// One keep-alive connection that sends a request and reads its answer with plain blocking calls:
// the clients share the machine with the gateway, so they should cost as little as they can
// (cpp-httplib's client polls before every read and builds a header map per answer).
class KeepAlive {
 public:
  explicit KeepAlive(int port) : port_(port) {}
  ~KeepAlive() { drop(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

  // The answer's status, or 0 when the connection failed before a whole answer came back.
  int exchange(const std::string& request) {
    if (fd_ < 0 && !open()) return 0;
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      drop();
      return 0;
    }
    in_.clear();
    std::size_t head_end = std::string::npos, want = 0;
    int status = 0;
    char buf[16384];
    for (;;) {
      if (head_end == std::string::npos && (head_end = in_.find("\r\n\r\n")) != in_.npos) {
        status = std::atoi(in_.c_str() + 9);
        std::size_t length = 0;
        const std::size_t at = in_.find("\r\nContent-Length: ");
        if (at != std::string::npos && at < head_end)
          length = std::strtoul(&in_[at + 18], nullptr, 10);
        want = head_end + 4 + length;
        if (in_.find("\r\nConnection: close", 0) < head_end) close_after_ = true;
      }
      if (head_end != std::string::npos && in_.size() >= want) break;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        drop();
        return 0;
      }
      in_.append(buf, static_cast<std::size_t>(n));
    }
    if (close_after_) drop();
    return status;
  }

 private:
  bool open() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    timeval timeout{30, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      drop();
      return false;
    }
    close_after_ = false;
    return true;
  }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int port_;
  int fd_ = -1;
  bool close_after_ = false;
  std::string in_;
};

}  // namespace

int main() {
  testing::TempDatabase database(bench::kBenchTables);
  testing::RunningGateway gateway([](Settings& s) { s.pool_size = kClients; }, {},
                                  database.conninfo());
  const auto session = gateway.sign_up("bench@example.test");
  const std::string token = session.at("access_token");
  const std::string user = session.at("user").at("id");
  auto conn = database.connect();
  db::exec(conn.get(), kRowsSql, {user});
  db::exec(conn.get(), kAnimalsSql, {user});
  db::exec(conn.get(), "ANALYZE");

  const std::string raw_headers =
      "apikey: " + gateway.gateway().anon_key + "\r\nAuthorization: Bearer " + token;

  // The statement the gateway runs for the list, to run directly.
  const auto cache = rest::load_schema_cache(conn.get());
  const rest::HttpRequest list{"GET", "/bench_animals", bench::kListQuery, {}, ""};
  const rest::Query query =
      rest::read_statement(rest::make_plan(rest::read_api_request(list), cache, {}));
  // The same settings the gateway makes: the access token's payload and its subject.
  const std::string payload =
      token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
  const auto claims = db::exec(conn.get(),
                               "SELECT convert_from(decode(rpad(translate($1, '-_', '+/'), "
                               "(length($1) + 3) / 4 * 4, '='), 'base64'), 'UTF8')",
                               {payload});
  char* literal =
      PQescapeLiteral(conn.get(), PQgetvalue(claims.get(), 0, 0), PQgetlength(claims.get(), 0, 0));
  const std::string begin =
      "BEGIN READ ONLY; SET LOCAL ROLE authenticated; SELECT set_config('request.jwt.claims', " +
      std::string(literal) + ", true), set_config('request.jwt.claim.sub', '" + user + "', true)";
  PQfreemem(literal);

  const auto timings =
      bench::time_list(conn.get(), query, begin, kRounds, [&]() -> std::optional<size_t> {
        // A plain socket reader: cpp-httplib's client reads large bodies in small slow steps.
        const auto answer = testing::request(
            gateway.port(), "GET", "/rest/v1/bench_animals?" + std::string(bench::kListQuery),
            raw_headers);
        if (answer.status != 200) {
          std::fprintf(stderr, "the gateway answered %d\n", answer.status);
          return std::nullopt;
        }
        return answer.body.size();
      });
  if (!timings) return 1;
  const double h = bench::median(timings->gateway_ms), d = bench::median(timings->direct_ms);
  std::printf("list of %d rows with an embedded relation (%zu bytes over HTTP, %zu direct)\n",
              kRows, timings->gateway_bytes, timings->direct_bytes);
  std::printf(
      "  gateway (HTTP)  median %8.2f ms\n  libpq           median %8.2f ms\n"
      "  ratio           %8.2f (aim <= 1.3)\n",
      h, d, h / d);

  // Throughput: 16 clients, each on its own keep-alive connection, reading one row by id.
  std::atomic<long long> done{0};
  std::atomic<long long> failed{0};
  const auto seconds = std::chrono::seconds(3);
  const auto stop_at = Clock::now() + seconds;
  // CPU time as well as requests: on a busy machine requests per second follow what the other
  // work leaves over, while the gateway's CPU time per request does not.
  std::atomic<long long> client_us{0};
  const long long process_us_before = cpu_us(RUSAGE_SELF);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const long long own_before = cpu_us(RUSAGE_THREAD);
      KeepAlive own(gateway.port());
      long long n = 0;
      while (Clock::now() < stop_at) {
        const std::string id = std::to_string(1 + (c * 977 + n * 31) % kRows);
        const std::string request = "GET /rest/v1/bench_animals?select=id,name,weight&id=eq." + id +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + raw_headers +
                                    "\r\nAccept: application/vnd.pgrst.object+json\r\n\r\n";
        if (own.exchange(request) != 200) ++failed;
        ++n;
      }
      done += n;
      client_us += cpu_us(RUSAGE_THREAD) - own_before;
    });
  }
  for (auto& t : clients) t.join();
  const long long process_us = cpu_us(RUSAGE_SELF) - process_us_before;
  std::printf("one-row select over HTTP, %d concurrent clients: %.0f requests/s", kClients,
              static_cast<double>(done) / static_cast<double>(seconds.count()));
  if (failed) std::printf(" (%lld failed)", failed.load());
  std::printf("\n");
  const double per = std::max<double>(1, static_cast<double>(done));
  std::printf("  CPU per one-row read: gateway %.1f us, benchmark clients %.1f us\n",
              static_cast<double>(process_us - client_us) / per,
              static_cast<double>(client_us) / per);
  return failed ? 1 : 0;
}
