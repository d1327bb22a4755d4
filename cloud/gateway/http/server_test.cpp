#include "http/server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "http/client_address.hpp"
#include "testing/raw_http.hpp"

namespace corralix::cloud::http {
namespace {

// An echo server: answers with the method, the query's length and the body. /boom throws
// from the handler and /door from the look at the head, neither of them an std::exception.
// /hold waits until the test releases it; /held is answered a while after it is ready.
struct EchoServer {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<int> holding{0};  // requests of /hold being answered
  Server server;
  int port;
  std::thread thread;
  explicit EchoServer(Limits limits)
      : server(
            [this, gate = gate](Request& r) {
              if (r.path == "/boom") throw 42;
              if (r.path == "/hold") {
                ++holding;
                gate.wait();
              }
              Response res;
              res.body = r.method + " " + std::to_string(r.query.size()) + " " + r.body;
              if (r.path == "/held") res.hold_ms = 600;
              if (r.path == "/who") res.body = r.remote_address + " " + r.peer_address;
              return res;
            },
            [](const Request&, int status, const std::string& message) {
              return json_response(status, "{\"message\":\"" + message + "\"}");
            },
            limits,
            [](const Request& r) -> std::optional<Response> {
              if (r.path == "/door") throw "no";
              return std::nullopt;
            }),
        port(server.listen("127.0.0.1", 0)),
        thread([this] { server.run(); }) {}
  ~EchoServer() {
    open_gate();
    server.stop();
    thread.join();
  }
  void open_gate() {
    try {
      release.set_value();
    } catch (const std::future_error&) {
    }
  }
};

Limits small_limits() {
  Limits l;
  l.max_request_line = 4096;
  l.max_headers = 4096;
  l.max_body = 1000;
  return l;
}

TEST(HttpServer, RefusesWhatIsTooLargeWithAClearStatus) {
  EchoServer echo(small_limits());
  struct Case {
    std::string name;
    std::string bytes;
    int status;
  } cases[] = {
      {"long request line", "GET /?" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", 414},
      {"long headers", "GET / HTTP/1.1\r\nX: " + std::string(5000, 'a') + "\r\n\r\n", 431},
      {"large body", "POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n" + std::string(1001, 'b'),
       413},
      {"large chunked body",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + std::string(1001, 'b') +
           "\r\n0\r\n\r\n",
       413},
      // A chunk size that wraps past the limit when added to what came before.
      {"wrapping chunk size",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n"
       "ffffffffffffffff\r\nab\r\n0\r\n\r\n",
       413},
      {"bad length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
      {"not http", "HELLO\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    auto r = testing::raw_exchange(echo.port, c.bytes);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.body.find("message"), std::string::npos) << c.name;
  }
}

TEST(HttpServer, ServesBodiesAndKeepsConnectionsOpen) {
  EchoServer echo(small_limits());
  // Two requests on one connection, the second with a chunked body.
  auto r =
      testing::raw_exchange(echo.port, "POST /a?xy HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "POST 2 hello");
  r = testing::raw_exchange(echo.port,
                            "PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
  EXPECT_EQ(r.body, "PUT 0 abcde");
  r = testing::raw_exchange(echo.port, "HEAD / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.headers["content-length"], "7");  // of "HEAD 0 ", though no body is sent
  EXPECT_TRUE(r.body.empty());
}

// A connection from a chosen loopback address (127.0.0.x), left open until destroyed.
struct Client {
  int fd = -1;
  Client(int port, const char* from = "127.0.0.1") {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE();
    timeval timeout{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Client() { close(fd); }
  void send_text(const std::string& bytes) const {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Everything the server sends until it closes the connection (or 20 s pass).
  std::string read_all() const {
    std::string in;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, n);
    return in;
  }
  std::string status() const { return read_all().substr(0, 12); }
};

TEST(HttpServer, GivesUpOnRequestsThatDoNotArriveInTime) {
  Limits limits = small_limits();
  limits.head_seconds = 1;
  limits.min_body_rate = 1000;
  EchoServer echo(limits);
  struct Case {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"headers cut off", "GET / HTTP/1.1\r\nX-Slow: "},
      {"body cut off", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"},
      {"chunked body cut off", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"},
  };
  for (const auto& c : cases) {
    auto r = testing::raw_exchange(echo.port, c.bytes);
    EXPECT_EQ(r.status, 408) << c.name;
  }
  // Each byte arriving in time does not restart the clock: the head as a whole is late.
  Client slow(echo.port);
  const std::string head = "GET / HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
  std::thread trickle([&] {
    for (char c : head) {
      slow.send_text(std::string(1, c));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  EXPECT_EQ(slow.status(), "HTTP/1.1 408");
  trickle.join();
}

TEST(HttpServer, AnAddressAtItsShareMakesRoomFromItsOwnOldestConnection) {
  Limits limits = small_limits();
  limits.max_connections_per_client = 2;
  EchoServer echo(limits);
  Client slow(echo.port);
  slow.send_text("GET / HTTP/1.1\r\nX-Slow: ");
  Client idle(echo.port);
  // A third from the address is served: the one waiting longest for the rest of its request
  // made room, closed (told that the server needed its connection when the answer gets through
  // before the close).
  Client third(echo.port);
  third.send_text("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(third.status(), "HTTP/1.1 200");
  const std::string made_room = slow.status();
  EXPECT_TRUE(made_room.empty() || made_room == "HTTP/1.1 503") << made_room;
}

TEST(HttpServer, RefusesAnAddressWhoseConnectionsAreAllBeingAnswered) {
  Limits limits = small_limits();
  limits.max_connections_per_client = 2;
  EchoServer echo(limits);
  Client first(echo.port), second(echo.port);
  first.send_text("GET /hold HTTP/1.1\r\nConnection: close\r\n\r\n");
  second.send_text("GET /hold HTTP/1.1\r\nConnection: close\r\n\r\n");
  // Once both are being answered, neither may go: a third is refused until one is done.
  while (echo.holding.load() < 2) std::this_thread::yield();
  std::string answer;
  for (int i = 0; i < 100 && answer.rfind("HTTP/1.1 429", 0) != 0; ++i) {
    Client third(echo.port);
    answer = third.read_all();
  }
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 429");
  // Another address is served meanwhile.
  Client elsewhere(echo.port, "127.0.0.2");
  elsewhere.send_text("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(elsewhere.status(), "HTTP/1.1 200");
  echo.open_gate();
  EXPECT_EQ(first.status(), "HTTP/1.1 200");
  EXPECT_EQ(second.status(), "HTTP/1.1 200");
}

TEST(HttpServer, WhenSlotsRunShortTheHeaviestAddressMakesRoomAndTheReserveIsForTheFew) {
  Limits limits = small_limits();
  limits.max_connections = 12;  // one kept in reserve
  limits.max_connections_per_client = 10;
  EchoServer echo(limits);
  std::vector<std::unique_ptr<Client>> heavy;
  for (int i = 0; i < 10; ++i) heavy.push_back(std::make_unique<Client>(echo.port, "127.0.0.2"));
  Client light(echo.port, "127.0.0.3");
  Client newcomer(echo.port, "127.0.0.4");  // the last slot, the reserve
  // Every slot is taken: the heaviest address's oldest idle connection makes room.
  Client late(echo.port, "127.0.0.5");
  late.send_text("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(late.status(), "HTTP/1.1 200");
  EXPECT_EQ(heavy.front()->read_all(), "");  // closed without a word: it had sent nothing
  // An address that already holds one takes no more of the reserve: its own oldest goes.
  Client again(echo.port, "127.0.0.3");
  again.send_text("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(again.status(), "HTTP/1.1 200");
  EXPECT_EQ(light.read_all(), "");
  newcomer.send_text("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(newcomer.status(), "HTTP/1.1 200");
}

TEST(HttpServer, HoldsAnAnswerWithoutHoldingOthersUp) {
  EchoServer echo(small_limits());
  Client held(echo.port);
  const auto start = std::chrono::steady_clock::now();
  held.send_text("GET /held HTTP/1.1\r\nConnection: close\r\n\r\n");
  // Others are answered while it is held.
  EXPECT_EQ(testing::request(echo.port, "GET", "/").status, 200);
  EXPECT_EQ(held.status(), "HTTP/1.1 200");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(HttpServer, TakesTheClientFromATrustedProxyOnly) {
  Limits limits = small_limits();
  limits.trusted_proxies = TrustedProxies({"127.0.0.7"});
  EchoServer echo(limits);
  const auto who = [&](const char* from) {
    Client c(echo.port, from);
    c.send_text("GET /who HTTP/1.1\r\nX-Forwarded-For: 203.0.113.9\r\nConnection: close\r\n\r\n");
    const std::string answer = c.read_all();
    return answer.substr(answer.find("\r\n\r\n") + 4);
  };
  EXPECT_EQ(who("127.0.0.7"), "203.0.113.9 127.0.0.7");
  EXPECT_EQ(who("127.0.0.8"), "127.0.0.8 127.0.0.8");
}

TEST(HttpServer, AcceptsRequestLinesUpToTheDefaultLimit) {
  EchoServer echo(Limits{});
  const std::string query(900 * 1024, 'q');
  auto r = testing::request(echo.port, "GET", "/?" + query);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "GET " + std::to_string(query.size()) + " ");
}

TEST(HttpServer, AThrowOfAnyKindAnswers500AndTheServerGoesOn) {
  EchoServer echo(small_limits());
  EXPECT_EQ(testing::request(echo.port, "GET", "/boom").status, 500);
  EXPECT_EQ(testing::request(echo.port, "POST", "/door", {}, "x").status, 500);
  EXPECT_EQ(testing::request(echo.port, "GET", "/after").body, "GET 0 ");
}

TEST(HttpServer, AnswersPipelinedRequestsInOrderAndInvitesABodyThatWaitsForIt) {
  EchoServer echo(small_limits());
  Client c(echo.port);
  c.send_text(
      "GET /?a HTTP/1.1\r\n\r\nPOST / HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi"
      "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  const std::string answers = c.read_all();
  const auto first = answers.find("GET 1 "), second = answers.find("POST 0 hi"),
             third = answers.find("GET 0 ");
  ASSERT_NE(third, std::string::npos) << answers;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // The head first; the body only once the server said to go on.
  Client waiting(echo.port);
  waiting.send_text(
      "PUT / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\nConnection: close\r\n\r\n");
  char go_on[25] = {};
  ASSERT_EQ(recv(waiting.fd, go_on, sizeof go_on, MSG_WAITALL), 25);
  EXPECT_EQ(std::string(go_on, 25), "HTTP/1.1 100 Continue\r\n\r\n");
  waiting.send_text("abc");
  EXPECT_NE(waiting.read_all().find("PUT 0 abc"), std::string::npos);
}

// The Keep-Alive timeout each answer in `answers` announces, or -1 where it announces none.
std::vector<int> announced_timeouts(const std::string& answers) {
  std::vector<int> found;
  for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos;
       at = answers.find("HTTP/1.1 ", at + 1)) {
    const std::string head = answers.substr(at, answers.find("\r\n\r\n", at) - at);
    const std::string name = "\r\nKeep-Alive: timeout=";
    const auto field = head.find(name);
    found.push_back(field == std::string::npos ? -1 : std::stoi(head.substr(field + name.size())));
  }
  return found;
}

TEST(HttpServer, TellsClientsToRetireAnIdleConnectionBeforeItIsClosed) {
  Limits limits = small_limits();
  limits.idle_timeout_seconds = 4;
  EchoServer echo(limits);
  // The first answer goes out from the loop (the next request is already waiting), the second
  // from its worker; a closing answer announces nothing.
  Client c(echo.port);
  c.send_text(
      "GET /?a HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  const auto timeouts = announced_timeouts(c.read_all());
  ASSERT_EQ(timeouts.size(), 3u);
  EXPECT_EQ(timeouts[0], timeouts[1]);
  EXPECT_GT(timeouts[0], 0);
  EXPECT_LT(timeouts[0], limits.idle_timeout_seconds);
  EXPECT_EQ(timeouts[2], -1);

  // A client that reuses the connection as late as it was told is still answered on it.
  Client reused(echo.port);
  reused.send_text("GET / HTTP/1.1\r\n\r\n");
  std::string first;
  char buf[4096];
  while (first.find("GET 0 ") == std::string::npos) {
    const ssize_t n = recv(reused.fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0) << first;
    first.append(buf, static_cast<std::size_t>(n));
  }
  std::this_thread::sleep_for(std::chrono::seconds(announced_timeouts(first).at(0)));
  reused.send_text("GET /?later HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_NE(reused.read_all().find("GET 5 "), std::string::npos);
}

std::size_t threads_of_this_process() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(HttpServer, HoldsManyWaitingConnectionsWithoutAThreadForEach) {
  Limits limits = small_limits();
  limits.max_connections_per_client = 1000;
  EchoServer echo(limits);
  const std::size_t before = threads_of_this_process();
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<Client>(echo.port, "127.0.0.5"));
    slow.back()->send_text("GET / HTTP/1.1\r\nX-Slow: ");
  }
  // Another client is answered while they wait, and no thread was started for them.
  EXPECT_EQ(testing::request(echo.port, "GET", "/").status, 200);
  EXPECT_LT(threads_of_this_process(), before + 10);
}

TEST(HttpServer, CountsAnIpv6ClientByItsNetwork) {
  const auto of = [](int family, const char* text) {
    sockaddr_storage address{};
    address.ss_family = static_cast<sa_family_t>(family);
    if (family == AF_INET) {
      inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in&>(address).sin_addr);
    } else {
      inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6&>(address).sin6_addr);
    }
    return client_address(address);
  };
  EXPECT_EQ(of(AF_INET, "192.0.2.7").share, "192.0.2.7");
  EXPECT_EQ(of(AF_INET6, "::ffff:192.0.2.7").share, "192.0.2.7");
  EXPECT_EQ(of(AF_INET6, "2001:db8:1:2:aaaa::1").share, "2001:db8:1:2::/64");
  EXPECT_EQ(of(AF_INET6, "2001:db8:1:2:bbbb::9").share, "2001:db8:1:2::/64");
  EXPECT_EQ(of(AF_INET6, "2001:db8:1:2:bbbb::9").text, "2001:db8:1:2:bbbb::9");
}

}  // namespace
}  // namespace corralix::cloud::http
