/*
 * Builds the head of an HTTP/1.1 answer, from the status line to the blank line, and small JSON
 * answers. The body is not part of the head: the caller sends it after, and answer_has_body tells
 * whether it may. Length and connection headers are worked out here, not taken from the response.
 */
#include "http/message.hpp"

#include <cctype>

namespace corralix::cloud::http {

namespace {

// HTTP gives these statuses no body, and answer_head leaves out their Content-Length as well.
bool no_body_status(int status) { return status == 204 || status == 304 || status < 200; }

// Ignores case in `a` only, so `b` must be written in lower case. Both must end together:
// "connect" does not equal "connection".
bool same_name(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

bool answer_has_body(const std::string& method, int status) {
  return method != "HEAD" && !no_body_status(status);
}

std::string answer_head(const Response& res, bool keep_alive, int idle_seconds) {
  std::string head =
      "HTTP/1.1 " + std::to_string(res.status) + " " + reason_phrase(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    // Skipped because they are written below; a second, different Content-Length would make the
    // message invalid.
    if (same_name(name, "content-length") || same_name(name, "connection") ||
        same_name(name, "keep-alive")) {
      continue;
    }
    head += name + ": " + value + "\r\n";
  }
  // A HEAD answer tells the length its GET would have.
  if (!no_body_status(res.status)) {
    head += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  }
  // Without a positive idle time just this hint is left out; the connection is still kept open.
  if (keep_alive && idle_seconds > 0) {
    head += "Keep-Alive: timeout=" + std::to_string(idle_seconds) + "\r\n";
  }
  head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

Response json_response(int status, std::string body) {
  Response r;
  r.status = status;
  r.headers["Content-Type"] = "application/json; charset=utf-8";
  r.body = std::move(body);
  return r;
}

// Returns string literals, so nothing is to be freed. An unlisted status gets a neutral word,
// which does no harm as clients go by the number.
const char* reason_phrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status";
  }
}

}  // namespace corralix::cloud::http
