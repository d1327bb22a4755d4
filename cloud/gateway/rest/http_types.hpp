#pragma once
// The plain records a /rest/v1 request and its answer travel in, free of any HTTP library.

#include <cstddef>
#include <map>
#include <string>

#include "db/caller_session.hpp"

namespace corralix::cloud::rest {

struct HttpRequest {
  std::string method;                          // "GET", "HEAD", "POST", "PATCH", "DELETE", ...
  std::string path;                            // after /rest/v1, e.g. "/animals" or "/rpc/fn"
  std::string query;                           // raw, without '?'
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::string body;
};

/// Who is asking, as the verified access token says.
using Caller = db::CallerContext;

struct RestSettings {
  long long max_rows = 0;  // the most rows one answer may hold; 0 = no cap
};

}  // namespace corralix::cloud::rest
