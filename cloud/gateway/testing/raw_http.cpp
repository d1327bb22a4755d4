/*
 * A minimal HTTP client on plain sockets. `request` composes the text of a request and hands it to
 * `raw_exchange`, which sends any bytes unchanged and reads one answer. A connection is opened and
 * closed for every exchange.
 */
#include "testing/raw_http.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace corralix::cloud::testing {

RawResponse raw_exchange(int port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect to the test server");
  }
  // After 20 seconds without data `recv` fails and the loop ends, so a silent server yields status
  // 0 instead of a hung test.
  timeval timeout{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // Send what the server takes; it may answer and stop reading early (413, 414).
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
    // kill the test process. The answer is still read after a failed send.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string in;
  char buf[65536];
  RawResponse r;
  std::size_t head_end = std::string::npos;
  std::size_t want = std::string::npos;
  for (;;) {
    if (head_end == std::string::npos && (head_end = in.find("\r\n\r\n")) != std::string::npos) {
      std::size_t pos = in.find("\r\n");
      // In `HTTP/1.1 200 OK` the three status digits start at offset 9.
      r.status = std::stoi(in.substr(9, 3));
      while (pos < head_end) {
        const std::size_t eol = in.find("\r\n", pos + 2);
        const std::string line = in.substr(pos + 2, eol - pos - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          r.headers[name] = line.substr(colon + 2);
        }
        pos = eol;
      }
      // With the head ending at 80 and a Content-Length of 5, `want` is 89: 80, 4 bytes of blank
      // line, 5 of body. Without the header the body is taken as empty.
      want = head_end + 4 +
             (r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0);
    }
    if (want != std::string::npos && in.size() >= want) break;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  if (head_end != std::string::npos) r.body = in.substr(head_end + 4, want - head_end - 4);
  return r;
}

RawResponse request(int port, const std::string& method, const std::string& target,
                    const std::string& headers, const std::string& body) {
  std::string bytes =
      method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!headers.empty()) bytes += headers + "\r\n";
  // These methods announce a length even for an empty body, as `Content-Length: 0`.
  if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  bytes += "\r\n" + body;
  return raw_exchange(port, bytes);
}

}  // namespace corralix::cloud::testing
