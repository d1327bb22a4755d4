#pragma once
// Reads HTTP/1.1 requests out of the bytes a connection has received so far, without doing any
// I/O itself: the server feeds it whatever arrived and asks whether a head or a body is whole.
// It enforces the size limits (request line, headers, body) and says why it refuses a request.
#include <cstddef>
#include <string>
#include <string_view>

#include "http/forwarded_for.hpp"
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
  // Connections held at once, in all and from one client address (an IPv6 client counts by its
  // /64 network). A connection costs a thread only while its request is being answered, so the
  // first may be large. The last tenth of them is kept for addresses that hold few; when slots
  // run short, the oldest idle or slowest connections of the heaviest addresses make room.
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_client = 128;
  // Proxies whose X-Forwarded-For names the client (see forwarded_for.hpp); their own
  // connections carry many clients and are not held to one address's share.
  TrustedProxies trusted_proxies;
  // Requests answered at once (one thread each); more wait for a free thread.
  std::size_t max_workers = 1024;
};

// A request the server answers with `status` and `message` instead of handing it on; the
// connection closes after the answer, since the stream may no longer be at a request boundary.
struct Refused {
  int status;
  std::string message;
};

// "1 MiB", "64 KiB", "1000 bytes".
std::string size_text(std::size_t bytes);

// Finds a whole request head at the front of a connection's received bytes, dropping blank
// lines before it. It remembers how far it looked, so bytes that trickle in are scanned once.
class HeadFinder {
 public:
  // The head's length including the blank line that ends it, or 0 while more bytes are needed.
  // Throws Refused (414, 431) as soon as the line or the headers are longer than the limits.
  std::size_t find(std::string& buffer, const Limits& limits);
  // For the next request on the connection.
  void reset() {
    scanned_ = 0;
    line_end_ = std::string::npos;
  }

 private:
  std::size_t scanned_ = 0;
  std::size_t line_end_ = std::string::npos;
};

// Parses a head that HeadFinder found into `request` (method, path, query, headers) and says
// whether the connection may stay open after the answer. Throws Refused (400, 414, 431).
void parse_head(std::string_view head, Request& request, bool& keep_alive, const Limits& limits);

// Takes a request's body out of the received bytes, with Content-Length or chunked framing.
class BodyReader {
 public:
  BodyReader() = default;
  // Reads the framing from the headers. Throws Refused (400 malformed length, 413 too large).
  BodyReader(const Request& request, const Limits& limits);
  // Whether the request announced a body (a length, even 0, or chunks).
  bool announced() const { return chunked_ || has_length_; }
  // Moves what it can from the front of `buffer` into `body`; true once the body is whole.
  // Throws Refused (400 malformed chunks, 413 too large).
  bool take(std::string& buffer, std::string& body);
  // The bytes the body is known to need so far: its length, or the chunks announced up to now.
  std::size_t expected() const { return chunked_ ? expected_ : length_; }

 private:
  bool take_chunked(std::string& buffer, std::string& body);

  std::size_t max_body_ = 0;
  bool chunked_ = false;
  bool has_length_ = false;
  std::size_t length_ = 0;
  // Chunked framing: what comes next.
  enum class Part { size, data, data_end, trailers } part_ = Part::size;
  std::size_t chunk_left_ = 0;
  std::size_t expected_ = 0;
};

}  // namespace corralix::cloud::http
