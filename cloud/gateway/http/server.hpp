#pragma once
// A small HTTP/1.1 server: keep-alive, Content-Length and chunked bodies, 100-continue. One
// thread waits on every connection at once (epoll) and reads each request whole, head and body,
// before a worker thread is taken to answer it; the answer is written back by the same waiting
// thread. So an idle or slow connection costs a socket and a few hundred bytes, never a thread,
// and many thousands can be held.
//
// It enforces the gateway's size limits itself (request line and headers up to 1 MiB, bodies up
// to 128 MiB) and answers anything larger with a clear error instead of cutting it. A request
// must arrive within a deadline (its head, then its body at a least rate), answers must be read
// at that rate too, and one client address may hold only its share of the connections.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http/message.hpp"
#include "http/request_reader.hpp"

namespace corralix::cloud::http {

using Handler = std::function<Response(Request&)>;
// Builds the answer for a request the server refused before routing (400, 408, 413, 414, 429,
// 431, 500, 503): the request holds what could be read of it (its headers may be empty).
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
  // Serves until stop(); returns once every connection has ended and every answer is done.
  void run();
  // Stops accepting and closes open connections. Safe from any thread or a signal watcher.
  void stop();

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace corralix::cloud::http
