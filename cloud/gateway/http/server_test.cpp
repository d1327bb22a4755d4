#include "http/server.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "testing/raw_http.hpp"

namespace corralix::cloud::http {
namespace {

// An echo server: answers with the method, the query's length and the body.
struct EchoServer {
  Server server;
  int port;
  std::thread thread;
  explicit EchoServer(Limits limits)
      : server(
            [](Request& r) {
              Response res;
              res.body = r.method + " " + std::to_string(r.query.size()) + " " + r.body;
              return res;
            },
            [](const Request&, int status, const std::string& message) {
              return json_response(status, "{\"message\":\"" + message + "\"}");
            },
            limits),
        port(server.listen("127.0.0.1", 0)),
        thread([this] { server.run(); }) {}
  ~EchoServer() {
    server.stop();
    thread.join();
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

TEST(HttpServer, AcceptsRequestLinesUpToTheDefaultLimit) {
  EchoServer echo(Limits{});
  const std::string query(900 * 1024, 'q');
  auto r = testing::request(echo.port, "GET", "/?" + query);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "GET " + std::to_string(query.size()) + " ");
}

}  // namespace
}  // namespace corralix::cloud::http
