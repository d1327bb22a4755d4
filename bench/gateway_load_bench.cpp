// The gateway under load: 150 clients of the page mixing reads and writes (from ten addresses),
// first alone (the baseline) and then beside one attacking address with 200 clients failing
// sign-ins and another with 500 connections that send one byte of their headers a second. Figures:
// requests/s and p50/p99 latency of the 150 under load, each against the same clients alone in this
// run, and rows acknowledged against rows stored. Usage: gateway_load_bench [SECONDS_UNDER_LOAD
// [SECONDS_ALONE]] (default 60 and 20).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 150;
constexpr int kUsers = 15;
constexpr int kSignIns = 200;
constexpr int kSlow = 500;
constexpr int kItems = 5000;

constexpr const char* kTables = R"sql(
CREATE TABLE public.load_items (
  id bigint PRIMARY KEY, name text NOT NULL, weight numeric, born date);
INSERT INTO public.load_items
  SELECT g, 'Animal ' || g, 300 + g % 200, date '2020-01-01' + g % 1500
  FROM generate_series(1, 5000) g;
ALTER TABLE public.load_items ENABLE ROW LEVEL SECURITY;
CREATE POLICY everyone ON public.load_items FOR SELECT TO authenticated USING (true);
GRANT SELECT ON public.load_items TO authenticated;
CREATE TABLE public.load_notes (
  id bigserial PRIMARY KEY, user_id uuid NOT NULL DEFAULT auth.uid(), body text NOT NULL);
ALTER TABLE public.load_notes ENABLE ROW LEVEL SECURITY;
CREATE POLICY own ON public.load_notes FOR ALL TO authenticated
  USING (user_id = (SELECT auth.uid())) WITH CHECK (user_id = (SELECT auth.uid()));
GRANT SELECT, INSERT ON public.load_notes TO authenticated;
GRANT USAGE ON SEQUENCE public.load_notes_id_seq TO authenticated;
)sql";

// One keep-alive connection from a chosen loopback address (127.0.0.x), so the clients of the
// run count as different client addresses, as they would be on a network.
class Connection {
 public:
  Connection(std::string from, int port) : from_(std::move(from)), port_(port) {}
  ~Connection() { drop(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool open() {
    drop();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from_.c_str(), &local.sin_addr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    timeval timeout{30, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      drop();
      return false;
    }
    return true;
  }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  // Sends one request and reads its answer; the status, or 0 when the connection failed
  // before a whole answer came back.
  int exchange(const std::string& request) {
    if (fd_ < 0 && !open()) return 0;
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      drop();
      return 0;
    }
    std::string in;
    char buf[16384];
    std::size_t head_end = std::string::npos, want = 0;
    bool close_after = false;
    for (;;) {
      if (head_end == std::string::npos && (head_end = in.find("\r\n\r\n")) != std::string::npos) {
        std::string head = in.substr(0, head_end);
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t length = head.find("content-length: ");
        want =
            head_end + 4 + (length == std::string::npos ? 0 : std::stoul(head.substr(length + 16)));
        close_after = head.find("connection: close") != std::string::npos;
      }
      if (head_end != std::string::npos && in.size() >= want) break;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        drop();
        return 0;
      }
      in.append(buf, static_cast<std::size_t>(n));
    }
    if (close_after) drop();
    return std::atoi(in.c_str() + 9);
  }

 private:
  std::string from_;
  int port_;
  int fd_ = -1;
};

std::string address(int block, int i) { return "127.0.0." + std::to_string(block + i % 10); }

struct Tally {
  std::mutex mutex;
  std::vector<double> latencies_ms;
  std::atomic<long long> requests{0}, failed{0}, acknowledged{0}, unknown{0};
};

// The page's clients: each loops until `stop`, 2 writes, 4 one-row reads and 4 lists in 10.
void page_client(int port, int c, const std::vector<std::string>& tokens, const std::string& key,
                 const std::atomic<bool>& stop, Tally& tally) {
  Connection conn(address(1, c), port);
  const std::string auth = "Host: 127.0.0.1\r\napikey: " + key + "\r\nAuthorization: Bearer " +
                           tokens[c % kUsers] + "\r\n";
  std::vector<double> mine;
  for (long long n = 0; !stop; ++n) {
    const int kind = static_cast<int>(n % 10);
    std::string request;
    if (kind < 2) {
      const std::string body =
          R"({"body":"nota )" + std::to_string(c) + "-" + std::to_string(n) + R"("})";
      request = "POST /rest/v1/load_notes HTTP/1.1\r\n" + auth +
                "Content-Type: application/json\r\nPrefer: return=minimal\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
    } else if (kind < 6) {
      request = "GET /rest/v1/load_items?select=id,name,weight&id=eq." +
                std::to_string(1 + (c * 977 + n * 31) % kItems) + " HTTP/1.1\r\n" + auth +
                "Accept: application/vnd.pgrst.object+json\r\n\r\n";
    } else {
      request = "GET /rest/v1/load_items?select=id,name,weight,born&order=id&limit=50&offset=" +
                std::to_string((c * 131 + n * 17) % (kItems - 50)) + " HTTP/1.1\r\n" + auth +
                "\r\n";
    }
    const auto start = Clock::now();
    const int status = conn.exchange(request);
    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++tally.requests;
    if (kind < 2 && status == 201) ++tally.acknowledged;
    if (kind < 2 && status == 0) ++tally.unknown;  // sent, answer lost: may or may not be stored
    if (status < 200 || status >= 300) ++tally.failed;
  }
  std::lock_guard lock(tally.mutex);
  tally.latencies_ms.insert(tally.latencies_ms.end(), mine.begin(), mine.end());
}

// Sign-ins with wrong passwords for addresses that do not exist, as fast as they are answered.
void failing_sign_ins(int port, int i, const std::string& key, const std::atomic<bool>& stop,
                      std::atomic<long long>& answered) {
  Connection conn("127.0.0.20", port);
  for (long long n = 0; !stop; ++n) {
    const std::string body = R"({"email":"nadie-)" + std::to_string(i) + "-" + std::to_string(n) +
                             R"(@example.test","password":"mala-clave"})";
    const std::string request =
        "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + key +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    if (conn.exchange(request) != 0) ++answered;
  }
}

// Connections that send one byte of their headers a second; a refused or timed-out one is
// opened again on its next turn.
void slow_connections(int port, const std::atomic<bool>& stop, std::atomic<long long>& reopened) {
  std::vector<std::unique_ptr<Connection>> slow;
  std::vector<std::size_t> sent(kSlow, 0);
  for (int i = 0; i < kSlow; ++i) slow.push_back(std::make_unique<Connection>("127.0.0.30", port));
  const std::string head =
      "GET /rest/v1/load_items HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'a') +
      "\r\n\r\n";
  while (!stop) {
    const auto tick = Clock::now();
    for (int i = 0; i < kSlow && !stop; ++i) {
      Connection& c = *slow[i];
      if (c.fd() >= 0) {
        // Anything to read (an answer or the close) means the gateway gave up on it.
        pollfd pfd{c.fd(), POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0) c.drop();
      }
      if (c.fd() < 0) {
        if (!c.open()) continue;
        ++reopened;
        sent[i] = 0;
      }
      ::send(c.fd(), head.data() + sent[i] % head.size(), 1, MSG_NOSIGNAL);
      ++sent[i];
    }
    std::this_thread::sleep_until(tick + std::chrono::seconds(1));
  }
}

struct Phase {
  double requests_per_second, p50, p99;
  long long requests, failed, acknowledged, unknown;
};

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

Phase run_page_clients(int port, const std::vector<std::string>& tokens, const std::string& key,
                       int seconds) {
  Tally tally;
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back(page_client, port, c, std::cref(tokens), std::cref(key), std::cref(stop),
                         std::ref(tally));
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (auto& t : clients) t.join();
  Phase p{};
  p.requests = tally.requests;
  p.requests_per_second = static_cast<double>(tally.requests) / seconds;
  p.p50 = percentile(tally.latencies_ms, 0.50);
  p.p99 = percentile(tally.latencies_ms, 0.99);
  p.failed = tally.failed;
  p.acknowledged = tally.acknowledged;
  p.unknown = tally.unknown;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const int under_load = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int alone = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  testing::TempDatabase database(kTables);
  testing::RunningGateway gateway({}, {}, database.conninfo());
  const int port = gateway.port();
  const std::string key = gateway.gateway().anon_key;
  std::vector<std::string> tokens;
  for (int u = 0; u < kUsers; ++u) {
    tokens.push_back(
        gateway.sign_up("carga-" + std::to_string(u) + "@example.test").at("access_token"));
  }

  const Phase base = run_page_clients(port, tokens, key, alone);
  std::printf("alone: %lld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, %lld failed\n",
              base.requests, base.requests_per_second, base.p50, base.p99, base.failed);

  std::atomic<bool> stop_attack{false};
  std::atomic<long long> sign_in_answers{0}, slow_opened{0};
  std::vector<std::thread> attackers;
  for (int i = 0; i < kSignIns; ++i) {
    attackers.emplace_back(failing_sign_ins, port, i, std::cref(key), std::cref(stop_attack),
                           std::ref(sign_in_answers));
  }
  attackers.emplace_back(slow_connections, port, std::cref(stop_attack), std::ref(slow_opened));
  // Give the slow connections their first turn before the page's clients start again.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Phase load = run_page_clients(port, tokens, key, under_load);
  stop_attack = true;
  for (auto& t : attackers) t.join();
  std::printf(
      "under load: %lld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, %lld failed; %lld sign-in "
      "answers, %lld slow connections opened\n",
      load.requests, load.requests_per_second, load.p50, load.p99, load.failed,
      sign_in_answers.load(), slow_opened.load());

  auto conn = database.connect();
  const long long stored = std::atoll(
      db::text(db::exec(conn.get(), "SELECT count(*) FROM public.load_notes").get(), 0, 0).c_str());
  const long long acknowledged = base.acknowledged + load.acknowledged;
  const long long unknown = base.unknown + load.unknown;
  const char* what = "150 clients beside 200 failing sign-ins and 500 slow connections";
  std::printf("load, %s: %.0f requests/s ratio %.2f (aim -)\n", what, load.requests_per_second,
              load.requests_per_second / base.requests_per_second);
  std::printf("load p50 of the 150 clients: %.2f ms ratio %.2f (aim -)\n", load.p50,
              load.p50 / base.p50);
  std::printf("load p99 of the 150 clients: %.2f ms ratio %.2f (aim -)\n", load.p99,
              load.p99 / base.p99);
  std::printf("load, failed requests of the 150 clients: %lld requests ratio %.4f (aim 0)\n",
              load.failed, static_cast<double>(load.failed) / static_cast<double>(load.requests));
  std::printf(
      "load, rows stored of rows acknowledged (%lld unanswered writes): %lld rows ratio "
      "%.4f (aim 1)\n",
      unknown, stored,
      acknowledged ? static_cast<double>(stored) / static_cast<double>(acknowledged) : 0);
  // Every acknowledged row is stored; a write whose answer was lost may be either way.
  return stored >= acknowledged && stored <= acknowledged + unknown ? 0 : 1;
}
