#pragma once
// A small HTTP/1.1 server: one thread per connection, keep-alive, Content-Length and chunked
// bodies. It enforces the gateway's size limits itself (request line and headers up to 1 MiB,
// bodies up to 128 MiB) and answers anything larger with a clear error instead of cutting it.
// A request must arrive within a deadline (its head, then its body at a least rate), and one
// client address may hold only so many connections, so slow clients cannot hold the workers.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "http/message.hpp"

namespace corralix::cloud::http {

struct Limits {
  std::size_t max_request_line = 1u << 20;
  std::size_t max_headers = 64u << 10;
  std::size_t max_body = 128u << 20;
  // How long a kept-alive connection may wait for its next request.
  int idle_timeout_seconds = 30;
  // From a request's first byte, its line and headers must have arrived within this; its body
  // then within this again plus one second per `min_body_rate` bytes. Answers go out under the
  // same rule.
  int head_seconds = 20;
  std::size_t min_body_rate = 16u << 10;
  std::size_t max_connections = 512;
  std::size_t max_connections_per_client = 128;
};

using Handler = std::function<Response(Request&)>;
// Builds the answer for a request the server refused before routing (400, 413, 414, 431, 503):
// the request holds what could be read of it (its headers may be empty).
using Refusal = std::function<Response(const Request&, int status, const std::string& message)>;

// Looks at a request's line and headers before its body is read: an answer refuses it unread
// (a missing key, a body too large for its route).
using Admission = std::function<std::optional<Response>(const Request&)>;

class Server {
 public:
  Server(Handler handler, Refusal refusal, Limits limits = {}, Admission admission = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds host:port (port 0: any free port) and returns the port. Throws std::runtime_error.
  int listen(const std::string& host, int port);
  // Accepts connections until stop(); returns after every connection has ended.
  void run();
  // Stops accepting and closes open connections. Safe from any thread or a signal watcher.
  void stop();

 private:
  void serve(int fd, std::string remote);

  Handler handler_;
  Refusal refusal_;
  Limits limits_;
  Admission admission_;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  std::set<int> open_;
  std::map<std::string, std::size_t> per_client_;
};

}  // namespace corralix::cloud::http
