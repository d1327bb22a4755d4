#include "http/server.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "http/client_address.hpp"
#include "http/worker_pool.hpp"

namespace corralix::cloud::http {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kListenTag = 0;
// What a connection is watched for is not known here (see on_event): the next watch() sets it.
constexpr std::uint32_t kWatchUnknown = ~0u;
constexpr std::uint64_t kWakeTag = 1;
// How often deadlines are looked at; they may run this much late.
constexpr auto kSweepEvery = std::chrono::milliseconds(200);
// One connection's turn reads at most this much, so a fast sender cannot hold the loop.
constexpr std::size_t kReadPerTurn = 256u << 10;
// New connections taken per turn of the loop, so clients that connect again and again as fast
// as they are turned away cannot keep it from the connections it holds.
constexpr int kAcceptsPerTurn = 64;
// What a closing connection may still send, and for how long, before it is cut.
constexpr std::size_t kDrainBytes = 16u << 20;
constexpr auto kDrainTime = std::chrono::seconds(2);
// Connections that made room and are still reading out their request before they close, so
// their 503 reaches them: they hold no slot, and past this many the next one is cut at once.
// Taken from the spare descriptors below.
constexpr std::size_t kMaxMakingRoom = 64;
// Descriptors kept for the database pool, files and mail beside the connections.
constexpr std::size_t kSpareDescriptors = 256;
// The last part of the connections kept for addresses holding few (one in ten), and how few:
// an address over its share or in the reserve gives up its own oldest connection instead.
constexpr std::size_t kReserveShare = 10;
constexpr std::size_t kFewConnectionsShare = 16;

// The wait for a kept-alive connection's next request that its answers announce: a few seconds
// less than it is held open, so a client whose timers run late still retires the connection
// before it is closed here, instead of writing its next request into a closed one.
int announced_idle_seconds(const Limits& limits) {
  const int margin = std::min(5, limits.idle_timeout_seconds / 2);
  return std::max(1, limits.idle_timeout_seconds - margin);
}

// The time allowed to move `bytes` of a body or an answer.
Clock::duration transfer_time(std::size_t bytes, const Limits& limits) {
  return std::chrono::seconds(limits.head_seconds) +
         std::chrono::seconds(bytes / std::max<std::size_t>(limits.min_body_rate, 1));
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Connections the process can hold with its descriptor limit, whatever the setting says.
std::size_t connection_ceiling(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const auto open_files = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t room =
      open_files > 2 * kSpareDescriptors ? open_files - kSpareDescriptors : open_files / 2;
  return std::max<std::size_t>(1, std::min(wanted, room));
}

enum class Phase {
  head,       // waiting for (the rest of) a request's line and headers
  body,       // reading its body
  answering,  // a worker is answering it; nothing is read meanwhile
  writing,    // sending the answer
  draining,   // answered and closing: what the peer still sends is read and dropped
};

struct Connection {
  std::uint64_t id = 0;
  int fd = -1;
  ClientAddress from;
  Phase phase = Phase::head;
  std::uint32_t watched = 0;  // the epoll events asked for
  std::string in;             // received bytes not yet taken
  HeadFinder finder;
  BodyReader body;
  Request request;
  std::shared_ptr<std::atomic<bool>> gone;  // of the request being answered
  bool keep_alive = true;
  bool peer_closed = false;  // the peer will send nothing more
  bool broken = false;       // the peer went away while its request was being answered
  bool closing = false;      // to be closed once the current batch of events is done
  bool made_room = false;    // gave up its slot and is draining: counted in making_room_
  Clock::time_point idle_since;
  Clock::time_point started;  // the request's first byte, or its body's start
  Clock::time_point last_byte;
  Clock::time_point deadline = Clock::time_point::max();
  // In its address's line of connections that may make room (idle or still arriving), oldest
  // first.
  bool lined = false;
  std::list<std::uint64_t>::iterator in_line;
  std::string method;  // of the request being answered
  std::string out_head;
  std::string out_body;
  std::size_t out_sent = 0;
  std::size_t dropped = 0;
};

struct Answered {
  std::uint64_t id;
  Response response;
  // The worker tried to send a keep-alive answer itself: what it sent from, and how much went.
  bool direct = false;
  std::string head;
  std::string body;
  std::size_t sent = 0;
  bool rearmed = false;  // all of it went, and the connection is watched for its next request
};

}  // namespace

class Server::Loop {
 public:
  Loop(Handler handler, Refusal refusal, Limits limits, Admission admission)
      : handler_(std::move(handler)),
        refusal_(std::move(refusal)),
        admission_(std::move(admission)),
        limits_(limits),
        workers_(limits.max_workers) {
    limits_.max_connections = connection_ceiling(limits_.max_connections);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot set up the connection loop");
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeTag;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  }

  ~Loop() {
    for (auto& [id, c] : connections_) ::close(c.fd);
    if (listen_fd_ >= 0) ::close(listen_fd_);
    ::close(wake_);
    ::close(epoll_);
  }

  int listen(const std::string& host, int port);
  void run();
  void stop() {
    stopping_ = true;
    wake();
  }

 private:
  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
  }
  void watch(Connection& c, std::uint32_t events);
  void accept_all();  // up to kAcceptsPerTurn; the rest wait for the next turn
  void refuse_at_door(int fd, int status, const std::string& message);
  void on_event(Connection& c, std::uint32_t events);
  bool read_some(Connection& c);
  void advance(Connection& c);
  void start_answer(Connection& c);
  void answer(Connection& c, Response response, bool keep_alive);
  void write_some(Connection& c);
  void next_request(Connection& c);
  void start_draining(Connection& c);
  void expire(Connection& c);
  void set_deadline(Connection& c);
  void close_later(Connection& c) {
    if (c.closing) return;
    c.closing = true;
    leave_line(c);
    closing_.push_back(&c);
  }
  void close_connection(Connection& c);
  // Shares of the slots: counts per address, the line of each address's connections that may
  // make room, and making it.
  void count_in(const std::string& share);
  void count_out(const std::string& share);
  void line_up(Connection& c);
  void leave_line(Connection& c);
  bool make_room_from(const std::string& share);
  bool make_room_from_heaviest(std::size_t newcomer_holds);
  bool admit(const ClientAddress& from);
  void send_held(Clock::time_point now);
  void close_pending() {
    for (Connection* c : closing_) close_connection(*c);
    closing_.clear();
  }
  void take_answers();
  bool send_directly(int fd, std::uint64_t id, const std::string& method, Answered& a);
  void sweep();
  Response refusal(const Request& request, int status, const std::string& message);
  std::optional<Response> admission(const Request& request);
  Response handle(Request& request);

  Handler handler_;
  Refusal refusal_;
  Admission admission_;
  Limits limits_;
  int listen_fd_ = -1;
  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  bool listening_ = false;
  Clock::time_point accept_again_ = Clock::time_point::min();
  std::uint64_t next_id_ = 2;
  std::unordered_map<std::uint64_t, Connection> connections_;
  std::unordered_map<std::string, std::size_t> per_client_;
  std::set<std::pair<std::size_t, std::string>> by_count_;  // (connections, address)
  std::unordered_map<std::string, std::list<std::uint64_t>> lines_;
  // Answers kept back for a while (Response::hold_ms), by when they go.
  std::multimap<Clock::time_point, Answered> held_;
  std::unordered_map<int, std::string> door_answers_;
  std::string room_answer_;      // to a partly sent request whose connection made room
  std::size_t answering_ = 0;    // requests handed to workers and not yet back
  std::size_t making_room_ = 0;  // connections that gave up their slots and drain meanwhile
  std::mutex answered_mutex_;
  std::vector<Answered> answered_;
  std::vector<Connection*> closing_;
  // Last, so its threads are gone before anything they touch.
  WorkerPool workers_;
};

int Server::Loop::listen(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    throw std::runtime_error("cannot resolve the listen address " + host);
  }
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int yes = 1;
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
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

void Server::Loop::run() {
  std::vector<epoll_event> events(512);
  Clock::time_point next_sweep = Clock::now() + kSweepEvery;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (stopping_ && listen_fd_ >= 0) {
      ::close(listen_fd_);  // also leaves the epoll set
      listen_fd_ = -1;
      for (auto& [id, c] : connections_) {
        if (c.phase == Phase::answering) {
          c.broken = true;
        } else {
          close_later(c);
        }
      }
      for (auto& [when, a] : held_) {
        if (auto it = connections_.find(a.id); it != connections_.end()) close_later(it->second);
      }
      held_.clear();
    }
    if (!stopping_ && listen_fd_ >= 0 && !listening_ && now >= accept_again_) {
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.u64 = kListenTag;
      listening_ = epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_fd_, &ev) == 0;
    }
    close_pending();
    if (stopping_ && connections_.empty() && answering_ == 0) break;

    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                             static_cast<int>(kSweepEvery.count()));
    // Answers a worker sent itself come without a wake-up: they are taken before the events,
    // which may already be their connections' next requests.
    take_answers();
    bool accept = false;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t tag = events[i].data.u64;
      if (tag == kListenTag) {
        accept = true;
      } else if (tag == kWakeTag) {
        std::uint64_t count;
        [[maybe_unused]] const auto r = ::read(wake_, &count, sizeof count);
        take_answers();
      } else if (auto it = connections_.find(tag); it != connections_.end()) {
        on_event(it->second, events[i].events);
      }
      // Connections closed in this batch are erased after it, so later events of the batch
      // never meet a freed record.
    }
    // Closes first, then new connections: a client that closed one and opened another finds
    // the first no longer counted against its address.
    close_pending();
    if (accept) accept_all();
    if (Clock::now() >= next_sweep) {
      sweep();
      close_pending();
      next_sweep = Clock::now() + kSweepEvery;
    }
  }
}

void Server::Loop::watch(Connection& c, std::uint32_t events) {
  if (c.watched == events) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = c.id;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
  c.watched = events;
}

void Server::Loop::accept_all() {
  for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len,
                             SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: stop asking for a moment instead of spinning on the backlog.
        epoll_ctl(epoll_, EPOLL_CTL_DEL, listen_fd_, nullptr);
        listening_ = false;
        accept_again_ = Clock::now() + std::chrono::milliseconds(100);
      }
      return;
    }
    const ClientAddress from = client_address(addr);
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (!admit(from)) {
      if (connections_.size() - making_room_ >= limits_.max_connections) {
        refuse_at_door(fd, 503, "Too many open connections; try again shortly.");
      } else {
        refuse_at_door(fd, 429,
                       "Too many open connections from this address; close some and try again.");
      }
      continue;
    }
    const std::uint64_t id = next_id_++;
    Connection& c = connections_[id];
    c.id = id;
    c.fd = fd;
    c.from = from;
    c.idle_since = Clock::now();
    count_in(from.share);
    line_up(c);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = id;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    c.watched = ev.events;
    set_deadline(c);
  }
}

// Whether a new connection from `from` may be held, making room for it where the rules say:
// an address at its share gives up its own oldest idle or slowest connection; one that already
// holds more than a few gives one up while only the reserve is left; and when every slot is
// taken the heaviest address gives one up for a newcomer that holds fewer.
bool Server::Loop::admit(const ClientAddress& from) {
  const bool proxy = limits_.trusted_proxies.contains(from.text);
  const auto found = per_client_.find(from.share);
  const std::size_t holds = found == per_client_.end() ? 0 : found->second;
  const std::size_t total = connections_.size() - making_room_;
  const std::size_t reserve = limits_.max_connections / kReserveShare;
  const std::size_t few =
      std::max<std::size_t>(1, limits_.max_connections_per_client / kFewConnectionsShare);
  if (!proxy && holds >= limits_.max_connections_per_client) return make_room_from(from.share);
  if (total >= limits_.max_connections) return make_room_from_heaviest(holds);
  if (!proxy && holds >= few && total + reserve >= limits_.max_connections) {
    return make_room_from(from.share);
  }
  return true;
}

void Server::Loop::count_in(const std::string& share) {
  std::size_t& n = per_client_[share];
  if (n > 0) by_count_.erase({n, share});
  ++n;
  by_count_.insert({n, share});
}

void Server::Loop::count_out(const std::string& share) {
  auto held = per_client_.find(share);
  if (held == per_client_.end()) return;
  by_count_.erase({held->second, share});
  if (--held->second == 0) {
    per_client_.erase(held);
  } else {
    by_count_.insert({held->second, share});
  }
}

void Server::Loop::line_up(Connection& c) {
  leave_line(c);
  auto& line = lines_[c.from.share];
  c.in_line = line.insert(line.end(), c.id);
  c.lined = true;
}

void Server::Loop::leave_line(Connection& c) {
  if (!c.lined) return;
  auto line = lines_.find(c.from.share);
  line->second.erase(c.in_line);
  if (line->second.empty()) lines_.erase(line);
  c.lined = false;
}

// Closes the address's connection that has waited longest for a request (idle) or for the
// rest of one (slow); one that was partly sent is told the server is busy. False when the
// address has none that may go (all being answered).
bool Server::Loop::make_room_from(const std::string& share) {
  auto line = lines_.find(share);
  if (line == lines_.end()) return false;
  auto it = connections_.find(line->second.front());
  if (it == connections_.end()) return false;
  Connection& c = it->second;
  // Bytes the loop has not read yet count: the request has begun, and a quiet close would look
  // like a broken connection to its client.
  char next;
  const bool idle = c.in.empty() && c.phase == Phase::head &&
                    ::recv(c.fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
  if (idle) {
    close_connection(c);  // nothing was asked, nothing needs saying
    return true;
  }
  std::string& bytes = room_answer_;
  if (bytes.empty()) {
    Response res =
        refusal(Request{}, 503, "The server needed this connection; send the request again.");
    res.headers["Retry-After"] = "1";
    bytes = answer_head(res, false) + res.body;
  }
  [[maybe_unused]] const auto n =
      ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (making_room_ >= kMaxMakingRoom) {
    close_connection(c);
    return true;
  }
  // Its slot is free at once; the socket reads out what the client still sends for a moment
  // before it closes, since closing on unread bytes resets the connection and the client would
  // lose the 503 with it.
  leave_line(c);
  count_out(c.from.share);
  c.made_room = true;
  ++making_room_;
  start_draining(c);
  return true;
}

bool Server::Loop::make_room_from_heaviest(std::size_t newcomer_holds) {
  // The heaviest first; an address that has nothing that may go is passed over.
  int tries = 0;
  for (auto it = by_count_.rbegin(); it != by_count_.rend() && tries < 8; ++it, ++tries) {
    if (it->first <= newcomer_holds + 1) return false;
    if (make_room_from(it->second)) return true;
  }
  return false;
}

// The answer is made (and logged) once per status: a client that knocks again and again costs
// the loop a send and a close each time, nothing more.
void Server::Loop::refuse_at_door(int fd, int status, const std::string& message) {
  std::string& bytes = door_answers_[status];
  if (bytes.empty()) {
    Response res = refusal(Request{}, status, message);
    res.headers["Retry-After"] = "1";
    bytes = answer_head(res, false) + res.body;
  }
  // A fresh socket's send buffer takes this small answer at once.
  [[maybe_unused]] const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::close(fd);
}

void Server::Loop::on_event(Connection& c, std::uint32_t events) {
  if (c.closing) return;
  if (c.phase == Phase::answering) {
    if (events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
      // The client left: work that watches for it (a long job) may stop.
      if (c.gone) c.gone->store(true);
    }
    if (events & (EPOLLHUP | EPOLLERR)) {
      // Kept (with its share of the address) until its answer is done, then closed.
      c.broken = true;
      epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
      c.watched = 0;
    } else if (events & EPOLLRDHUP) {
      // It sends nothing more; the answer still goes, in case it reads. Heard once: a worker
      // answering directly may have watched the connection again meanwhile, so the next
      // watch() sets the events afresh.
      c.peer_closed = true;
      watch(c, 0);
      c.watched = kWatchUnknown;
    }
    return;
  }
  if (c.phase == Phase::writing) {
    if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) write_some(c);
    return;
  }
  if (!read_some(c)) return;
  if (c.phase == Phase::draining) return;
  advance(c);
}

// Reads what the socket has. False when the connection was closed here.
bool Server::Loop::read_some(Connection& c) {
  char chunk[65536];
  std::size_t taken = 0;
  while (taken < kReadPerTurn) {
    const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      taken += static_cast<std::size_t>(n);
      if (c.phase == Phase::draining) {
        c.dropped += static_cast<std::size_t>(n);
        if (c.dropped >= kDrainBytes) {
          close_later(c);
          return false;
        }
        continue;
      }
      c.in.append(chunk, static_cast<std::size_t>(n));
      c.last_byte = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // Closed by the peer, or broken.
    if (n < 0 || c.phase == Phase::draining) {
      close_later(c);
      return false;
    }
    c.peer_closed = true;
    watch(c, 0);
    return true;
  }
  return true;
}

void Server::Loop::advance(Connection& c) {
  try {
    if (c.phase == Phase::head) {
      const std::size_t head_size = c.finder.find(c.in, limits_);
      if (head_size == 0) {
        if (c.in.empty()) {
          if (c.peer_closed) close_later(c);  // a quiet close between requests
          return;
        }
        if (c.peer_closed) throw Refused{400, "The request ended before its headers did."};
        if (c.started < c.idle_since) c.started = Clock::now();
        set_deadline(c);
        return;
      }
      c.request = Request{};
      c.request.remote_address = c.from.text;
      c.request.peer_address = c.from.text;
      parse_head(std::string_view(c.in).substr(0, head_size), c.request, c.keep_alive, limits_);
      c.request.remote_address = forwarded_client(c.from.text, c.request.header("x-forwarded-for"),
                                                  limits_.trusted_proxies);
      c.in.erase(0, head_size);
      if (auto refused = admission(c.request)) {
        // The body stays unread, so the stream is no longer at a request boundary.
        answer(c, std::move(*refused), false);
        return;
      }
      c.body = BodyReader(c.request, limits_);
      if (c.body.announced() && lower(c.request.header("expect")) == "100-continue") {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const auto n = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
      }
      c.phase = Phase::body;
      c.started = Clock::now();
    }
    if (c.phase == Phase::body) {
      if (c.body.announced() && !c.body.take(c.in, c.request.body)) {
        if (c.peer_closed) throw Refused{400, "The request ended inside its body."};
        set_deadline(c);
        return;
      }
      start_answer(c);
    }
  } catch (const Refused& refused) {
    answer(c, refusal(c.request, refused.status, refused.message), false);
  }
}

void Server::Loop::start_answer(Connection& c) {
  leave_line(c);
  c.phase = Phase::answering;
  c.deadline = Clock::time_point::max();
  // Only the client's leaving is heard meanwhile; a next request waits unread. A client that
  // had already stopped sending before its answer began cannot be told from one that left.
  watch(c, c.peer_closed ? 0u : static_cast<std::uint32_t>(EPOLLRDHUP));
  c.gone = std::make_shared<std::atomic<bool>>(false);
  c.request.client_gone = c.gone;
  if (c.peer_closed) c.keep_alive = false;
  c.method = c.request.method;
  ++answering_;
  // A kept-alive connection with no further request read yet is answered by the worker itself,
  // sparing the loop a wake-up; the loop then only books it (see take_answers).
  const bool direct = c.keep_alive && c.in.empty();
  workers_.post([this, id = c.id, fd = c.fd, direct, method = c.method,
                 request = std::move(c.request)]() mutable {
    Answered done{id, handle(request)};
    const bool quiet =
        direct && !stopping_ && done.response.hold_ms <= 0 && send_directly(fd, id, method, done);
    {
      std::lock_guard lock(answered_mutex_);
      answered_.push_back(std::move(done));
    }
    if (!quiet) wake();
  });
  c.request = Request{};
}

// On a worker: sends the answer without waiting. True when all of it went and the connection
// is watched for its next request again, which is done before the loop hears of the answer,
// so the loop cannot have closed the descriptor meanwhile.
bool Server::Loop::send_directly(int fd, std::uint64_t id, const std::string& method, Answered& a) {
  a.direct = true;
  a.head = answer_head(a.response, true, announced_idle_seconds(limits_));
  if (answer_has_body(method, a.response.status)) a.body = std::move(a.response.body);
  iovec parts[2] = {{a.head.data(), a.head.size()}, {a.body.data(), a.body.size()}};
  msghdr msg{};
  msg.msg_iov = parts;
  msg.msg_iovlen = a.body.empty() ? 1 : 2;
  ssize_t n;
  do {
    n = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;  // the loop sends it, or finds the connection broken
  a.sent = static_cast<std::size_t>(n);
  if (a.sent < a.head.size() + a.body.size()) return false;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP;
  ev.data.u64 = id;
  a.rearmed = epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) == 0;
  return a.rearmed;
}

void Server::Loop::take_answers() {
  std::vector<Answered> done;
  {
    std::lock_guard lock(answered_mutex_);
    done.swap(answered_);
  }
  for (auto& a : done) {
    --answering_;
    auto it = connections_.find(a.id);
    if (it == connections_.end()) continue;
    Connection& c = it->second;
    if (c.broken || stopping_) {
      close_later(c);
      continue;
    }
    if (!a.direct && a.response.hold_ms > 0) {
      const auto when = Clock::now() + std::chrono::milliseconds(a.response.hold_ms);
      held_.emplace(when, std::move(a));
      continue;
    }
    if (a.direct) {
      // The worker made the answer as answer() would have; the rest of it goes from here.
      c.out_head = std::move(a.head);
      c.out_body = std::move(a.body);
      c.out_sent = a.sent;
      c.phase = Phase::writing;
      c.deadline = Clock::now() + transfer_time(c.out_body.size(), limits_);
      if (a.rearmed && c.watched != kWatchUnknown) c.watched = EPOLLIN | EPOLLRDHUP;
      write_some(c);
      continue;
    }
    answer(c, std::move(a.response), c.keep_alive);
  }
}

void Server::Loop::answer(Connection& c, Response response, bool keep_alive) {
  leave_line(c);
  c.keep_alive = keep_alive && !c.peer_closed && !stopping_;
  if (c.method.empty()) c.method = c.request.method;
  c.out_head = answer_head(response, c.keep_alive, announced_idle_seconds(limits_));
  c.out_body = answer_has_body(c.method, response.status) ? std::move(response.body) : "";
  c.out_sent = 0;
  c.phase = Phase::writing;
  c.deadline = Clock::now() + transfer_time(c.out_body.size(), limits_);
  write_some(c);
}

void Server::Loop::write_some(Connection& c) {
  const std::size_t total = c.out_head.size() + c.out_body.size();
  while (c.out_sent < total) {
    iovec parts[2];
    int count = 0;
    if (c.out_sent < c.out_head.size()) {
      parts[count++] = {c.out_head.data() + c.out_sent, c.out_head.size() - c.out_sent};
      if (!c.out_body.empty()) parts[count++] = {c.out_body.data(), c.out_body.size()};
    } else {
      const std::size_t at = c.out_sent - c.out_head.size();
      parts[count++] = {c.out_body.data() + at, c.out_body.size() - at};
    }
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = static_cast<std::size_t>(count);
    const ssize_t n = ::sendmsg(c.fd, &msg, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      watch(c, EPOLLOUT);
      return;
    }
    if (n <= 0) {
      close_later(c);
      return;
    }
    c.out_sent += static_cast<std::size_t>(n);
  }
  c.out_head = std::string();
  c.out_body = std::string();
  c.method.clear();
  if (c.keep_alive) {
    next_request(c);
  } else {
    start_draining(c);
  }
}

void Server::Loop::next_request(Connection& c) {
  c.phase = Phase::head;
  line_up(c);
  c.finder.reset();
  c.body = BodyReader();
  c.idle_since = Clock::now();
  if (c.in.empty() && c.in.capacity() > (64u << 10)) c.in = std::string();
  watch(c, EPOLLIN | EPOLLRDHUP);
  set_deadline(c);
  // A request the client sent before this answer (pipelining) is read now.
  if (!c.in.empty()) advance(c);
}

// Reads and drops what the peer is still sending for a short while before the socket closes,
// so that closing with unread bytes does not reset the connection before the answer is read.
void Server::Loop::start_draining(Connection& c) {
  ::shutdown(c.fd, SHUT_WR);
  c.phase = Phase::draining;
  c.in = std::string();
  c.dropped = 0;
  c.deadline = Clock::now() + kDrainTime;
  if (c.peer_closed) {
    close_later(c);
    return;
  }
  watch(c, EPOLLIN | EPOLLRDHUP);
}

void Server::Loop::set_deadline(Connection& c) {
  const Clock::duration idle = std::chrono::seconds(limits_.idle_timeout_seconds);
  if (c.phase == Phase::head && c.in.empty()) {
    c.deadline = c.idle_since + idle;
  } else if (c.phase == Phase::head) {
    c.deadline =
        std::min(c.started + std::chrono::seconds(limits_.head_seconds), c.last_byte + idle);
  } else if (c.phase == Phase::body) {
    c.deadline =
        std::min(c.started + transfer_time(c.body.expected(), limits_), c.last_byte + idle);
  }
}

void Server::Loop::expire(Connection& c) {
  if (c.phase == Phase::head && c.in.empty()) {
    close_later(c);  // idle between requests: closed without a word
  } else if (c.phase == Phase::head || c.phase == Phase::body) {
    answer(c, refusal(c.request, 408, "The request did not arrive in time."), false);
  } else {
    close_later(c);  // an answer not read in time, or a drain that ran out
  }
}

void Server::Loop::send_held(Clock::time_point now) {
  while (!held_.empty() && held_.begin()->first <= now) {
    Answered a = std::move(held_.begin()->second);
    held_.erase(held_.begin());
    auto it = connections_.find(a.id);
    if (it == connections_.end()) continue;
    Connection& c = it->second;
    if (c.broken || stopping_) {
      close_later(c);
      continue;
    }
    answer(c, std::move(a.response), c.keep_alive);
  }
}

void Server::Loop::sweep() {
  const Clock::time_point now = Clock::now();
  send_held(now);
  std::vector<Connection*> late;
  for (auto& [id, c] : connections_) {
    if (c.deadline <= now) late.push_back(&c);
  }
  for (Connection* c : late) expire(*c);
}

// Never while a worker answers the connection's request: that one is closed when it is done.
void Server::Loop::close_connection(Connection& c) {
  ::close(c.fd);  // also leaves the epoll set
  leave_line(c);
  if (c.made_room) {
    --making_room_;
  } else {
    count_out(c.from.share);
  }
  connections_.erase(c.id);
}

// The three calls into the gateway sit under one guard each: whatever a client sends, a throw
// becomes an answer and the server goes on.
Response Server::Loop::refusal(const Request& request, int status, const std::string& message) {
  try {
    return refusal_(request, status, message);
  } catch (...) {
    return json_response(status, R"({"message":"The request was refused."})");
  }
}

std::optional<Response> Server::Loop::admission(const Request& request) {
  if (!admission_) return std::nullopt;
  try {
    return admission_(request);
  } catch (...) {
    return refusal(request, 500, "Internal server error.");
  }
}

Response Server::Loop::handle(Request& request) {
  try {
    return handler_(request);
  } catch (...) {
    return refusal(request, 500, "Internal server error.");
  }
}

Server::Server(Handler handler, Refusal refusal, Limits limits, Admission admission)
    : loop_(std::make_unique<Loop>(std::move(handler), std::move(refusal), limits,
                                   std::move(admission))) {}

Server::~Server() {
  stop();
  loop_.reset();
}

int Server::listen(const std::string& host, int port) { return loop_->listen(host, port); }

void Server::run() { loop_->run(); }

void Server::stop() { loop_->stop(); }

}  // namespace corralix::cloud::http
