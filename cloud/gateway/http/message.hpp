#pragma once
// The plain records an HTTP exchange travels in, between the server and the routes.
#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace corralix::cloud::http {

struct Request {
  std::string method;                          // upper case as sent: GET, HEAD, POST, …
  std::string path;                            // still percent-encoded, without the query
  std::string query;                           // raw, without '?'
  std::map<std::string, std::string> headers;  // lower-case names; repeats joined with ", "
  std::string body;
  std::string remote_address;
  // Turns true once the client has gone away (or will send nothing more) while its request is
  // being answered, so that long work can stop early. Null outside the server.
  std::shared_ptr<const std::atomic<bool>> client_gone;

  // The header's value, or empty.
  std::string header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Response {
  int status = 200;
  std::map<std::string, std::string> headers;  // names as they should be sent
  std::string body;
};

// A JSON answer with the given status.
Response json_response(int status, std::string body);

// The standard reason phrase of a status code.
const char* reason_phrase(int status);

// Whether an answer to `method` with this status carries its body (not for HEAD, 1xx, 204, 304).
bool answer_has_body(const std::string& method, int status);

// The status line and headers of an answer, with its Content-Length and Connection header and
// the blank line that ends them. A kept-alive answer tells, when `idle_seconds` is given, how
// long the connection may wait for its next request (Keep-Alive: timeout=).
std::string answer_head(const Response& response, bool keep_alive, int idle_seconds = 0);

}  // namespace corralix::cloud::http
