// The gateway under load: 150 clients of the page mixing reads and writes (from ten addresses),
// first alone (the baseline) and then beside the abusers: 200 clients failing sign-ins from one
// address; two accounts sending 20 invitations each at once, over and over; one user keeping 16
// slow calls running; clients sending a token whose role is a list; six addresses holding 200
// connections each that send one byte of their headers a second; four accounts each sending 8
// heavy reads at once (a 500-term `or=(…ilike…)` filter over their own 20,000 rows); and four
// accounts importing a backup over and over. Figures: requests/s and p50/p99 latency of the 150
// under load, each against the same clients alone in this run, what each abuser got, and rows
// acknowledged against rows stored. Before that, a light user reads beside two, then four,
// accounts sending their heavy reads: its refusals and its p99 beside four against beside two.
// Usage: gateway_load_bench [SECONDS_UNDER_LOAD [SECONDS_ALONE [ABUSERS [SECONDS_LIGHT]]]]
// (default 60, 20, all of sign-ins,invitations,slow-calls,tokens,slow-sockets,heavy-reads,
// imports,light-user, and 20; name some, comma-separated, to see what each costs).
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
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "base/jwt.hpp"
#include "db/connection.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 150;
constexpr int kUsers = 15;
constexpr int kSignIns = 200;
constexpr int kSlowAddresses = 6;
constexpr int kSlowPerAddress = 200;
constexpr int kInvitesAtOnce = 20;  // per account, two accounts
constexpr int kSlowCalls = 16;
constexpr int kBadTokenClients = 4;
constexpr int kItems = 5000;
constexpr int kHeavyAccounts = 4;
constexpr int kHeavyReadsAtOnce = 8;  // per account
constexpr int kHeavyRows = 20000;     // per account
constexpr int kHeavyTerms = 500;
constexpr int kImporters = 4;
constexpr int kImportedAnimals = 2000;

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
CREATE FUNCTION public.load_take_seconds(p_seconds double precision) RETURNS integer
  LANGUAGE sql VOLATILE AS $$ SELECT 1 FROM pg_sleep(p_seconds) $$;
GRANT EXECUTE ON FUNCTION public.load_take_seconds(double precision) TO authenticated;
CREATE TABLE public.load_heavy (
  id bigserial PRIMARY KEY, user_id uuid NOT NULL DEFAULT auth.uid(), name text NOT NULL);
ALTER TABLE public.load_heavy ENABLE ROW LEVEL SECURITY;
CREATE POLICY own ON public.load_heavy FOR SELECT TO authenticated
  USING (user_id = (SELECT auth.uid()));
GRANT SELECT ON public.load_heavy TO authenticated;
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

// Answers counted by status: 2xx, the expected refusals, and anything else.
struct Counts {
  std::atomic<long long> ok{0}, refused{0}, other{0};
  std::string text() const {
    return std::to_string(ok.load()) + " ok, " + std::to_string(refused.load()) + " refused, " +
           std::to_string(other.load()) + " other";
  }
};

void count(Counts& counts, int status, std::initializer_list<int> refusals) {
  if (status >= 200 && status < 300) {
    ++counts.ok;
  } else if (std::find(refusals.begin(), refusals.end(), status) != refusals.end()) {
    ++counts.refused;
  } else {
    ++counts.other;
  }
}

std::string post(const std::string& path, const std::string& key, const std::string& token,
                 const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + key +
         "\r\nAuthorization: Bearer " + token +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// An account owner with a farm and a role to invite members with.
struct Inviter {
  std::string token, farm, role;
};

// One of the invitations an account sends at once, over and over (200, or 429 once the account
// used its hour's allowance).
void invitations(int port, const std::string& key, const Inviter& from, int i,
                 const std::atomic<bool>& stop, Counts& counts) {
  Connection conn("127.0.0.40", port);
  for (long long n = 0; !stop; ++n) {
    const std::string body = R"({"email":"equipo-)" + std::to_string(i) + "-" + std::to_string(n) +
                             "-" + from.farm.substr(0, 8) + R"(@finca.test","role_id":")" +
                             from.role + R"(","hacienda_ids":[")" + from.farm + R"("]})";
    count(counts, conn.exchange(post("/functions/v1/invite-member", key, from.token, body)), {429});
  }
}

// One of a user's calls that would run far longer than the statement time-out: 504 when the
// time-out stops it, 503 when the user's share of the database stays busy.
void slow_calls(int port, const std::string& key, const std::string& token,
                const std::atomic<bool>& stop, Counts& counts) {
  Connection conn("127.0.0.41", port);
  while (!stop) {
    count(counts,
          conn.exchange(post("/rest/v1/rpc/load_take_seconds", key, token, R"({"p_seconds":60})")),
          {503, 504});
  }
}

// Reads with a token signed with the installation's secret whose role is a list (401).
void bad_tokens(int port, const std::string& key, const std::string& token,
                const std::atomic<bool>& stop, Counts& counts) {
  Connection conn("127.0.0.42", port);
  const std::string request =
      "GET /rest/v1/load_items?select=id&limit=1 HTTP/1.1\r\n"
      "Host: 127.0.0.1\r\napikey: " +
      key + "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
  while (!stop) count(counts, conn.exchange(request), {401});
}

// One of an account's heavy reads, over and over: a 500-term `or=(…ilike…)` filter that no row
// matches, so each read weighs every pattern against every one of its 20,000 rows (200; 503
// when the database is busy, 504 when the time-out stops it, 500 when the run cancels it).
std::string heavy_read(const std::string& key, const std::string& token) {
  std::string filter = "or=(";
  for (int t = 0; t < kHeavyTerms; ++t) {
    if (t) filter += ",";
    filter += "name.ilike.*zq" + std::to_string(t) + "x*";
  }
  filter += ")";
  return "GET /rest/v1/load_heavy?select=id&" + filter +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + key + "\r\nAuthorization: Bearer " + token +
         "\r\n\r\n";
}

void heavy_reads(int port, const std::string& request, const std::atomic<bool>& stop,
                 Counts& counts) {
  Connection conn("127.0.0.43", port);
  while (!stop) count(counts, conn.exchange(request), {500, 503, 504});
}

// A backup of 2,000 animals with an event each, imported again and again over what is there.
std::string backup_body() {
  nlohmann::json animals = nlohmann::json::array(), events = nlohmann::json::array();
  char id[40];
  for (int i = 0; i < kImportedAnimals; ++i) {
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    animals.push_back({{"id", id}, {"code", "A-" + std::to_string(i)}, {"sex", "hembra"}});
    const std::string animal = id;
    std::snprintf(id, sizeof id, "00000000-0000-4000-9000-%012d", i);
    events.push_back({{"id", id},
                      {"animal_id", animal},
                      {"event_type", "nota"},
                      {"occurred_at", "2025-01-01"},
                      {"source_module", "animales"},
                      {"payload", {{"texto", "revisada"}}}});
  }
  return nlohmann::json{
      {"backup_payload",
       {{"schema", "normalized-v2"}, {"animals", animals}, {"animal_events", events}}},
      {"overwrite_existing", true}}
      .dump();
}

void imports(int port, const std::string& key, const std::string& token, const std::string& body,
             const std::atomic<bool>& stop, Counts& counts) {
  Connection conn("127.0.0.44", port);
  const std::string request = post("/rest/v1/rpc/import_backup_bundle", key, token, body);
  while (!stop) count(counts, conn.exchange(request), {500, 503, 504});
}

// A user of the page reading one of its rows at a time, ten a second: what each read took, and
// the reads that were not answered 200.
struct LightUser {
  std::vector<double> latencies_ms;
  long long refused = 0;
};

void light_user(int port, const std::string& key, const std::string& token,
                const std::atomic<bool>& stop, LightUser& out) {
  Connection conn("127.0.0.45", port);
  for (long long n = 0; !stop; ++n) {
    const auto start = Clock::now();
    const int status = conn.exchange("GET /rest/v1/load_items?select=id,name&id=eq." +
                                     std::to_string(1 + n % kItems) +
                                     " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + key +
                                     "\r\nAuthorization: Bearer " + token + "\r\n\r\n");
    out.latencies_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (status != 200) ++out.refused;
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
  }
}

// Connections from one address that send one byte of their headers a second; a refused or
// timed-out one is opened again on its next turn.
void slow_connections(int port, const std::string& from, const std::atomic<bool>& stop,
                      std::atomic<long long>& reopened, std::atomic<long long>& held) {
  std::vector<std::unique_ptr<Connection>> slow;
  std::vector<std::size_t> sent(kSlowPerAddress, 0);
  for (int i = 0; i < kSlowPerAddress; ++i)
    slow.push_back(std::make_unique<Connection>(from, port));
  const std::string head =
      "GET /rest/v1/load_items HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'a') +
      "\r\n\r\n";
  // Connections open for two turns and not answered: the ones the gateway holds (one it turns
  // away is answered well within a turn).
  std::vector<int> age(kSlowPerAddress, 0);
  long long mine = 0;
  while (!stop) {
    const auto tick = Clock::now();
    long long still = 0;
    for (int i = 0; i < kSlowPerAddress && !stop; ++i) {
      Connection& c = *slow[i];
      if (c.fd() >= 0) {
        // Anything to read (an answer or the close) means the gateway gave up on it.
        pollfd pfd{c.fd(), POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0) {
          c.drop();
        } else if (++age[i] >= 2) {
          ++still;
        }
      }
      if (c.fd() < 0) {
        if (!c.open()) continue;
        ++reopened;
        sent[i] = 0;
        age[i] = 0;
      }
      ::send(c.fd(), head.data() + sent[i] % head.size(), 1, MSG_NOSIGNAL);
      ++sent[i];
    }
    held += still - mine;
    mine = still;
    std::this_thread::sleep_until(tick + std::chrono::seconds(1));
  }
  held -= mine;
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

// Cancels the statements of the heavy readers and importers still running, so a phase ends
// without waiting for their time-outs; until every one of `threads` is back.
void end_heavy_work(testing::TempDatabase& database, std::vector<std::thread>& threads) {
  auto conn = database.connect();
  std::atomic<bool> joined{false};
  std::thread canceller([&] {
    while (!joined) {
      db::exec(conn.get(),
               "SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
               "AND (query LIKE '%load_heavy%' OR query LIKE '%import_backup_bundle%')");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (auto& t : threads) t.join();
  threads.clear();
  joined = true;
  canceller.join();
}

// A light user beside `accounts` heavy accounts' reads for `seconds`.
LightUser light_beside(int port, const std::string& key, const std::string& light_token,
                       const std::vector<std::string>& heavy_requests, int accounts, int seconds,
                       testing::TempDatabase& database, Counts& heavy) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int a = 0; a < accounts; ++a) {
    for (int i = 0; i < kHeavyReadsAtOnce; ++i) {
      readers.emplace_back(heavy_reads, port, std::cref(heavy_requests[a]), std::cref(stop),
                           std::ref(heavy));
    }
  }
  // The heavy reads take the database first, as they would have when the user comes.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  LightUser light;
  std::atomic<bool> stop_light{false};
  std::thread reader(light_user, port, std::cref(key), std::cref(light_token),
                     std::cref(stop_light), std::ref(light));
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop_light = true;
  reader.join();
  stop = true;
  end_heavy_work(database, readers);
  return light;
}

}  // namespace

int main(int argc, char** argv) {
  const int under_load = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int alone = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const std::string abusers =
      argc > 3
          ? argv[3]
          : "sign-ins,invitations,slow-calls,tokens,slow-sockets,heavy-reads,imports,light-user";
  const int light_seconds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 20;
  const auto with = [&](const char* name) { return abusers.find(name) != std::string::npos; };
  testing::TempDatabase database(kTables);
  // The gateway's own defaults (the fixture's pool is smaller), and no hourly limit on
  // invitations, so the invitation flood keeps reaching the database.
  testing::RunningGateway gateway(
      [](Settings& s) {
        const Settings defaults;
        s.pool_size = defaults.pool_size;
        s.sign_in_sign_ups_per_address = defaults.sign_in_sign_ups_per_address;
        s.sign_in_sign_ups_per_block = defaults.sign_in_sign_ups_per_block;
        s.invites_per_account_hour = 0;
      },
      {}, database.conninfo());
  const int port = gateway.port();
  const std::string key = gateway.gateway().anon_key;
  std::vector<std::string> tokens;
  for (int u = 0; u < kUsers; ++u) {
    tokens.push_back(
        gateway.sign_up("carga-" + std::to_string(u) + "@example.test").at("access_token"));
  }
  const auto owner_with_farm = [&](const std::string& email) {
    const std::string token = gateway.sign_up(email).at("access_token");
    gateway.call("POST", "/rest/v1/rpc/bootstrap_my_account", nlohmann::json::object(), token);
    const std::string farm =
        nlohmann::json::parse(gateway
                                  .call("POST", "/rest/v1/rpc/create_hacienda_with_check",
                                        {{"p_nombre", "Casa"}}, token)
                                  .body)
            .get<std::string>();
    return std::make_pair(token, farm);
  };

  std::vector<Inviter> inviters;
  for (int a = 0; a < 2; ++a) {
    Inviter in;
    std::tie(in.token, in.farm) = owner_with_farm("duena-" + std::to_string(a) + "@example.test");
    in.role =
        nlohmann::json::parse(
            gateway.call("GET", "/rest/v1/roles?select=id&name=eq.Capataz", nullptr, in.token).body)
            .at(0)
            .at("id");
    inviters.push_back(in);
  }
  const std::string slow_user = gateway.sign_up("lenta@example.test").at("access_token");
  const std::string light_token = gateway.sign_up("ligera@example.test").at("access_token");
  std::vector<std::string> heavy_requests;
  {
    auto conn = database.connect();
    for (int a = 0; a < kHeavyAccounts; ++a) {
      const nlohmann::json session =
          gateway.sign_up("pesada-" + std::to_string(a) + "@example.test");
      db::exec(
          conn.get(),
          "INSERT INTO public.load_heavy (user_id, name) SELECT $1::uuid, 'Animal ' || g || ' ' "
          "|| md5(g::text) FROM generate_series(1, $2::int) g",
          {session.at("user").at("id").get<std::string>(), std::to_string(kHeavyRows)});
      heavy_requests.push_back(heavy_read(key, session.at("access_token")));
    }
    db::exec(conn.get(), "ANALYZE public.load_heavy");
  }
  std::vector<std::string> importers;
  for (int a = 0; a < kImporters; ++a) {
    importers.push_back(owner_with_farm("importa-" + std::to_string(a) + "@example.test").first);
  }
  const std::string backup = backup_body();
  const nlohmann::json bad_claims = {{"role", {"authenticated"}},
                                     {"sub", "7d5e0e6c-3b0a-4a57-9a3e-0d2f7f1f6a11"},
                                     {"exp", 4102444800}};
  const std::string bad_token = sign_jwt(bad_claims, gateway.gateway().secret);

  if (with("light-user")) {
    Counts beside_two, beside_four;
    LightUser two = light_beside(port, key, light_token, heavy_requests, 2, light_seconds, database,
                                 beside_two);
    LightUser four = light_beside(port, key, light_token, heavy_requests, kHeavyAccounts,
                                  light_seconds, database, beside_four);
    const double p99_two = percentile(two.latencies_ms, 0.99);
    const double p99_four = percentile(four.latencies_ms, 0.99);
    std::printf(
        "light user beside 2 heavy accounts: %zu reads, p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
        "%lld refused; their heavy reads %s\n",
        two.latencies_ms.size(), percentile(two.latencies_ms, 0.5), p99_two,
        percentile(two.latencies_ms, 1), two.refused, beside_two.text().c_str());
    std::printf(
        "light user beside 4 heavy accounts: %zu reads, p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
        "%lld refused; their heavy reads %s\n",
        four.latencies_ms.size(), percentile(four.latencies_ms, 0.5), p99_four,
        percentile(four.latencies_ms, 1), four.refused, beside_four.text().c_str());
    std::printf(
        "light user beside 4 accounts x 8 heavy reads, p99: %.2f ms ratio %.2f (aim <= 3)\n",
        p99_four, p99_two > 0 ? p99_four / p99_two : 0);
    std::printf(
        "light user beside 4 accounts x 8 heavy reads, refused: %lld requests ratio %.4f (aim 0)\n",
        four.refused,
        four.latencies_ms.empty()
            ? 0
            : static_cast<double>(four.refused) / static_cast<double>(four.latencies_ms.size()));
  }

  // The page's clients once before the baseline, so both phases meet a gateway and a database
  // already warm (connections open, plans and pages cached): a cold baseline flatters the load.
  const Phase warm = run_page_clients(port, tokens, key, std::max(2, alone / 2));
  const Phase base = run_page_clients(port, tokens, key, alone);
  std::printf("alone: %lld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, %lld failed\n",
              base.requests, base.requests_per_second, base.p50, base.p99, base.failed);

  std::atomic<bool> stop_attack{false};
  std::atomic<long long> sign_in_answers{0}, slow_opened{0}, slow_held{0};
  Counts invited, slowed, refused_tokens, heavy, imported;
  std::vector<std::thread> attackers, heavy_work;
  for (int i = 0; with("sign-ins") && i < kSignIns; ++i) {
    attackers.emplace_back(failing_sign_ins, port, i, std::cref(key), std::cref(stop_attack),
                           std::ref(sign_in_answers));
  }
  for (const Inviter& from : inviters) {
    for (int i = 0; with("invitations") && i < kInvitesAtOnce; ++i) {
      attackers.emplace_back(invitations, port, std::cref(key), std::cref(from), i,
                             std::cref(stop_attack), std::ref(invited));
    }
  }
  for (int i = 0; with("slow-calls") && i < kSlowCalls; ++i) {
    attackers.emplace_back(slow_calls, port, std::cref(key), std::cref(slow_user),
                           std::cref(stop_attack), std::ref(slowed));
  }
  for (int i = 0; with("tokens") && i < kBadTokenClients; ++i) {
    attackers.emplace_back(bad_tokens, port, std::cref(key), std::cref(bad_token),
                           std::cref(stop_attack), std::ref(refused_tokens));
  }
  for (int a = 0; with("slow-sockets") && a < kSlowAddresses; ++a) {
    attackers.emplace_back(slow_connections, port, "127.0.0." + std::to_string(30 + a),
                           std::cref(stop_attack), std::ref(slow_opened), std::ref(slow_held));
  }
  for (int a = 0; with("heavy-reads") && a < kHeavyAccounts; ++a) {
    for (int i = 0; i < kHeavyReadsAtOnce; ++i) {
      heavy_work.emplace_back(heavy_reads, port, std::cref(heavy_requests[a]),
                              std::cref(stop_attack), std::ref(heavy));
    }
  }
  for (int a = 0; with("imports") && a < kImporters; ++a) {
    heavy_work.emplace_back(imports, port, std::cref(key), std::cref(importers[a]),
                            std::cref(backup), std::cref(stop_attack), std::ref(imported));
  }
  // Give the slow connections their first turns before the page's clients start again.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long long held_at_start = slow_held;
  const Phase load = run_page_clients(port, tokens, key, under_load);
  stop_attack = true;
  end_heavy_work(database, heavy_work);
  for (auto& t : attackers) t.join();
  std::printf(
      "under load: %lld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, %lld failed; %lld sign-in "
      "answers; invitations %s; slow calls %s; list-role tokens %s; heavy reads %s; imports %s; "
      "%lld slow connections held at the start, %lld opened in all\n",
      load.requests, load.requests_per_second, load.p50, load.p99, load.failed,
      sign_in_answers.load(), invited.text().c_str(), slowed.text().c_str(),
      refused_tokens.text().c_str(), heavy.text().c_str(), imported.text().c_str(), held_at_start,
      slow_opened.load());

  auto conn = database.connect();
  const long long stored = std::atoll(
      db::text(db::exec(conn.get(), "SELECT count(*) FROM public.load_notes").get(), 0, 0).c_str());
  const long long acknowledged = warm.acknowledged + base.acknowledged + load.acknowledged;
  const long long unknown = warm.unknown + base.unknown + load.unknown;
  const char* what =
      "150 clients beside failing sign-ins, invitation floods, slow calls, list-role tokens, "
      "1,200 slow connections, 4 accounts x 8 heavy reads and 4 accounts importing";
  std::printf("load, %s: %.0f requests/s ratio %.2f (aim >= 0.8)\n", what, load.requests_per_second,
              load.requests_per_second / base.requests_per_second);
  std::printf("load p50 of the 150 clients: %.2f ms ratio %.2f (aim -)\n", load.p50,
              load.p50 / base.p50);
  std::printf("load p99 of the 150 clients: %.2f ms ratio %.2f (aim <= 2)\n", load.p99,
              load.p99 / base.p99);
  std::printf("load, failed requests of the 150 clients: %lld requests ratio %.4f (aim 0)\n",
              load.failed, static_cast<double>(load.failed) / static_cast<double>(load.requests));
  const long long bad_answers = refused_tokens.ok + refused_tokens.refused + refused_tokens.other;
  std::printf("load, list-role tokens answered 401: %lld requests ratio %.4f (aim 1)\n",
              refused_tokens.refused.load(),
              bad_answers ? static_cast<double>(refused_tokens.refused) / bad_answers : 0);
  std::printf("load, slow connections held at once: %lld connections ratio %.2f (aim 1)\n",
              held_at_start, static_cast<double>(held_at_start) / (kSlowAddresses * 128.0));
  std::printf(
      "load, rows stored of rows acknowledged (%lld unanswered writes): %lld rows ratio "
      "%.4f (aim 1)\n",
      unknown, stored,
      acknowledged ? static_cast<double>(stored) / static_cast<double>(acknowledged) : 0);
  // Every acknowledged row is stored; a write whose answer was lost may be either way.
  return stored >= acknowledged && stored <= acknowledged + unknown ? 0 : 1;
}
