#include "http/server.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace corralix::cloud::http {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

using Clock = std::chrono::steady_clock;

struct Refused {
  int status;
  std::string message;
};

// Waits until `fd` is ready for `events`, at most until `deadline`. False when the time is up.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{fd, events, 0};
    const int n = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return true;  // let the read or write report the error
  }
}

// The time allowed to move `bytes` of a body or an answer.
Clock::duration transfer_time(std::size_t bytes, const Limits& limits) {
  return std::chrono::seconds(limits.head_seconds) +
         std::chrono::seconds(bytes / std::max<std::size_t>(limits.min_body_rate, 1));
}

// Sets how long the next blocking receive (SO_RCVTIMEO) or send (SO_SNDTIMEO) on `fd` may wait.
void set_wait(int fd, int option, Clock::duration wait) {
  long long us = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
  us = std::max(us, 1000LL);
  timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Sends everything before `deadline`; false when the peer went away or read too slowly.
bool send_all(int fd, const char* data, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    set_wait(fd, SO_SNDTIMEO, left);
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Buffered reads from one connection. Between requests it waits up to the idle time-out; while
// a request is arriving, up to that request's deadline (and never longer than the idle time
// without a byte), then refuses it with 408.
class Reader {
 public:
  Reader(int fd, int idle_seconds) : fd_(fd), idle_(std::chrono::seconds(idle_seconds)) {}
  // Appends what the socket has; false on close, error or the idle time-out.
  bool fill() {
    Clock::duration wait = idle_;
    if (deadline) {
      const Clock::duration left = *deadline - Clock::now();
      if (left <= Clock::duration::zero()) throw late();
      wait = std::min(wait, left);
    }
    set_wait(fd_, SO_RCVTIMEO, wait);
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && deadline) throw late();
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
  }
  // Makes sure `count` bytes are buffered.
  bool want(std::size_t count) {
    while (buffer.size() < count) {
      if (!fill()) return false;
    }
    return true;
  }
  std::string take(std::size_t count) {
    std::string out = buffer.substr(0, count);
    buffer.erase(0, count);
    return out;
  }
  std::string buffer;
  // When the request being read must have arrived; none between requests.
  std::optional<Clock::time_point> deadline;

 private:
  static Refused late() { return Refused{408, "The request did not arrive in time."}; }
  int fd_;
  Clock::duration idle_;
};

std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Reads the request line and headers. False: the peer went away (or idled) before a request.
bool read_head(Reader& in, Request& req, bool& keep_alive, const Limits& limits) {
  std::size_t scanned = 0;
  std::size_t end = std::string::npos;
  // The wait for a request's first byte is the idle time; from there its head has a deadline.
  in.deadline.reset();
  if (in.buffer.empty() && !in.fill()) return false;
  in.deadline = Clock::now() + std::chrono::seconds(limits.head_seconds);
  for (;;) {
    // Tolerate blank lines between requests.
    while (in.buffer.rfind("\r\n", 0) == 0) in.buffer.erase(0, 2);
    end = in.buffer.find("\r\n\r\n", scanned > 3 ? scanned - 3 : 0);
    if (end != std::string::npos) break;
    scanned = in.buffer.size();
    const std::size_t first_break = in.buffer.find("\r\n");
    if ((first_break == std::string::npos ? scanned : first_break) > limits.max_request_line) {
      throw Refused{414,
                    "The request line is longer than " + size_text(limits.max_request_line) + "."};
    }
    if (first_break != std::string::npos && scanned - first_break > limits.max_headers + 4) {
      throw Refused{431,
                    "The request headers are larger than " + size_text(limits.max_headers) + "."};
    }
    if (!in.fill()) {
      // Blank lines alone, then a quiet close or idle: no request was started.
      if (in.buffer.empty()) return false;
      throw Refused{400, "The request ended before its headers did."};
    }
  }
  const std::string head = in.take(end + 4);
  const std::size_t line_end = head.find("\r\n");
  if (line_end > limits.max_request_line) {
    throw Refused{414,
                  "The request line is longer than " + size_text(limits.max_request_line) + "."};
  }
  if (head.size() - line_end > limits.max_headers + 4) {
    throw Refused{431,
                  "The request headers are larger than " + size_text(limits.max_headers) + "."};
  }
  const std::string line = head.substr(0, line_end);
  const std::size_t s1 = line.find(' ');
  const std::size_t s2 = line.rfind(' ');
  if (s1 == std::string::npos || s2 == s1) throw Refused{400, "Malformed request line."};
  req.method = line.substr(0, s1);
  const std::string target = line.substr(s1 + 1, s2 - s1 - 1);
  const std::string version = line.substr(s2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    throw Refused{400, "Unsupported HTTP version."};
  }
  if (target.empty() || target[0] != '/') throw Refused{400, "Malformed request target."};
  const std::size_t q = target.find('?');
  req.path = target.substr(0, q);
  req.query = q == std::string::npos ? std::string() : target.substr(q + 1);

  std::size_t pos = line_end + 2;
  while (pos < head.size() - 2) {
    const std::size_t eol = head.find("\r\n", pos);
    const std::string field = head.substr(pos, eol - pos);
    pos = eol + 2;
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos || colon == 0) throw Refused{400, "Malformed header line."};
    const std::string name = lower(field.substr(0, colon));
    const std::string value = trim(std::string_view(field).substr(colon + 1));
    auto [it, inserted] = req.headers.emplace(name, value);
    if (!inserted) it->second += ", " + value;
  }
  const std::string connection = lower(req.header("connection"));
  keep_alive = version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                     : connection.find("keep-alive") != std::string::npos;
  return true;
}

void read_body(int fd, Reader& in, Request& req, const Limits& limits) {
  const auto too_large = [&] {
    return Refused{
        413, "The request body is larger than " + std::to_string(limits.max_body >> 20) + " MiB."};
  };
  const bool continue_expected = lower(req.header("expect")) == "100-continue";
  const auto send_continue = [&] {
    if (continue_expected) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      send_all(fd, kContinue, sizeof kContinue - 1, Clock::now() + transfer_time(0, limits));
    }
  };
  const Clock::time_point body_start = Clock::now();
  if (lower(req.header("transfer-encoding")).find("chunked") != std::string::npos) {
    send_continue();
    for (;;) {
      std::size_t eol;
      while ((eol = in.buffer.find("\r\n")) == std::string::npos) {
        if (in.buffer.size() > 1024 || !in.fill()) throw Refused{400, "Malformed chunked body."};
      }
      std::size_t size = 0;
      try {
        size = std::stoul(in.buffer.substr(0, eol), nullptr, 16);
      } catch (...) {
        throw Refused{400, "Malformed chunked body."};
      }
      in.take(eol + 2);
      if (size == 0) {
        // Trailers, then the blank line.
        for (;;) {
          while ((eol = in.buffer.find("\r\n")) == std::string::npos) {
            if (in.buffer.size() > 65536 || !in.fill()) throw Refused{400, "Malformed trailers."};
          }
          in.take(eol + 2);
          if (eol == 0) return;
        }
      }
      // Compared without adding, so a size near the top of its type cannot wrap past the limit.
      if (size > limits.max_body - req.body.size()) throw too_large();
      in.deadline = body_start + transfer_time(req.body.size() + size, limits);
      if (!in.want(size + 2)) throw Refused{400, "The request ended inside its body."};
      req.body += in.take(size);
      in.take(2);
    }
  }
  const std::string length = req.header("content-length");
  if (length.empty()) return;
  if (!std::all_of(length.begin(), length.end(), ::isdigit) || length.size() > 18) {
    throw Refused{400, "Malformed Content-Length."};
  }
  const std::size_t size = std::stoull(length);
  if (size > limits.max_body) throw too_large();
  send_continue();
  in.deadline = body_start + transfer_time(size, limits);
  if (!in.want(size)) throw Refused{400, "The request ended inside its body."};
  req.body = in.take(size);
}

bool write_response(int fd, const Request& req, Response& res, bool keep_alive,
                    const Limits& limits) {
  std::string head =
      "HTTP/1.1 " + std::to_string(res.status) + " " + reason_phrase(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    if (lower(name) == "content-length" || lower(name) == "connection") continue;
    head += name + ": " + value + "\r\n";
  }
  const bool no_body = res.status == 204 || res.status == 304 || res.status < 200;
  if (!no_body) head += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  const Clock::time_point deadline = Clock::now() + transfer_time(res.body.size(), limits);
  if (req.method == "HEAD" || no_body) return send_all(fd, head.data(), head.size(), deadline);
  if (res.body.size() < 16384) {
    head += res.body;
    return send_all(fd, head.data(), head.size(), deadline);
  }
  return send_all(fd, head.data(), head.size(), deadline) &&
         send_all(fd, res.body.data(), res.body.size(), deadline);
}

// Reads and drops what the peer is still sending for a short while before the socket closes, so
// that closing with unread bytes does not reset the connection before the answer is read.
void drain(int fd) {
  ::shutdown(fd, SHUT_WR);
  // Two seconds at most in all, so a trickling peer cannot keep the worker here.
  const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
  char sink[65536];
  std::size_t dropped = 0;
  while (dropped < (16u << 20) && wait_ready(fd, POLLIN, until)) {
    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;
    dropped += static_cast<std::size_t>(n);
  }
}

}  // namespace

Server::Server(Handler handler, Refusal refusal, Limits limits, Admission admission)
    : handler_(std::move(handler)),
      refusal_(std::move(refusal)),
      limits_(limits),
      admission_(std::move(admission)) {}

Server::~Server() {
  stop();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

int Server::listen(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    throw std::runtime_error("cannot resolve the listen address " + host);
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 256) != 0) {
    const std::string why = std::strerror(errno);
    freeaddrinfo(found);
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + why);
  }
  freeaddrinfo(found);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  listen_fd_ = fd;
  return addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                    : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

void Server::run() {
  while (!stopping_) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) break;
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
        if (errno == EMFILE || errno == ENFILE) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        continue;
      }
      break;
    }
    char host[INET6_ADDRSTRLEN] = "";
    if (addr.ss_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, host, sizeof host);
    } else if (addr.ss_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, host, sizeof host);
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    {
      std::lock_guard lock(mutex_);
      std::optional<Response> refused;
      Request none;
      none.remote_address = host;
      if (open_.size() >= limits_.max_connections) {
        refused = refusal_(none, 503, "Too many open connections; try again shortly.");
      } else if (per_client_[host] >= limits_.max_connections_per_client) {
        refused = refusal_(none, 429,
                           "Too many open connections from this address; close some and try "
                           "again.");
        refused->headers["Retry-After"] = "1";
      }
      if (refused) {
        if (per_client_[host] == 0) per_client_.erase(host);
        // A fresh socket's send buffer takes this small answer at once.
        write_response(fd, none, *refused, false, limits_);
        ::close(fd);
        continue;
      }
      open_.insert(fd);
      ++per_client_[host];
    }
    std::thread(&Server::serve, this, fd, std::string(host)).detach();
  }
  std::unique_lock lock(mutex_);
  for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  idle_.wait(lock, [&] { return open_.empty(); });
}

void Server::stop() {
  if (stopping_.exchange(true)) return;
  if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
  std::lock_guard lock(mutex_);
  for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
}

void Server::serve(int fd, std::string remote) {
  Reader in(fd, limits_.idle_timeout_seconds);
  bool keep_alive = true;
  while (keep_alive && !stopping_) {
    Request req;
    req.remote_address = remote;
    Response res;
    try {
      if (!read_head(in, req, keep_alive, limits_)) break;
      std::optional<Response> refused;
      if (admission_) refused = admission_(req);
      if (refused) {
        // The body stays unread, so the stream is no longer at a request boundary.
        keep_alive = false;
        res = std::move(*refused);
      } else {
        read_body(fd, in, req, limits_);
        try {
          res = handler_(req);
        } catch (const std::exception&) {
          res = refusal_(req, 500, "Internal server error.");
        }
      }
    } catch (const Refused& refused) {
      // The rest of the stream cannot be trusted to be at a request boundary.
      keep_alive = false;
      res = refusal_(req, refused.status, refused.message);
    }
    if (!write_response(fd, req, res, keep_alive, limits_)) break;
    if (!keep_alive) drain(fd);
  }
  std::lock_guard lock(mutex_);
  if (--per_client_[remote] == 0) per_client_.erase(remote);
  open_.erase(fd);  // before close, so stop() never shuts a reused descriptor
  ::close(fd);
  idle_.notify_all();
}

}  // namespace corralix::cloud::http
