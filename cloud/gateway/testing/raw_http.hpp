#pragma once
// For tests: sends bytes to a local port and reads one HTTP answer back, so tests can speak
// malformed or oversized HTTP that ordinary clients refuse to send.
#include <map>
#include <string>

namespace corralix::cloud::testing {

struct RawResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// Writes `bytes` to 127.0.0.1:port and parses the first answer (Content-Length bodies).
RawResponse raw_exchange(int port, const std::string& bytes);

// A well-formed request with the given method, target, headers (one "Name: value" per line,
// without the final CRLF) and body.
RawResponse request(int port, const std::string& method, const std::string& target,
                    const std::string& headers = {}, const std::string& body = {});

}  // namespace corralix::cloud::testing
