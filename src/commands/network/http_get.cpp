#include "commands/network/http_get.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace corralix::network {

namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string body;
  std::size_t max = 0;
  bool fail_over_max = false;
  bool cut = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->max != 0 && sink->body.size() + n > sink->max) {
    sink->body.append(data, sink->max - sink->body.size());
    sink->cut = true;
    return 0;  // stop the transfer: the rest is not wanted
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

Status http_client_available() {
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Status::failure("failed to create the HTTP client");
  return ok_status();
}

Result<HttpResponse> http_get(const std::string& url, const HttpRequestOptions& options) {
  using R = Result<HttpResponse>;
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return R::failure("failed to create the HTTP client");
  CURL* c = curl.get();
  Sink sink;
  sink.max = options.max_body;
  sink.fail_over_max = options.fail_over_max;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.timeout_ms);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  const char* protocols = options.https_only ? "https" : "http,https";
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (!options.user_agent.empty())
    curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  std::unique_ptr<curl_slist, ListDeleter> connect_to;
  if (!options.connect_to.empty()) {
    connect_to.reset(curl_slist_append(nullptr, options.connect_to.c_str()));
    curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());
  }
  CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.cut && !sink.fail_over_max)) {
    return R::failure(curl_easy_strerror(code));
  }
  HttpResponse response;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(sink.body);
  return response;
}

}  // namespace corralix::network
