/*
 * Performs one GET on a fresh libcurl handle and returns the status and body. libcurl passes the
 * body piece by piece to on_data, which collects it in a Sink on http_get's stack and stops the
 * transfer once the size limit is passed. http_get then decides whether that stop counts as
 * success. An HTTP error status such as 404 is still a successful result here, so callers must
 * check status themselves.
 */
#include "commands/network/http_get.hpp"

#include <memory>

#include "commands/network/curl_library.hpp"

namespace corralix::network {

namespace {

struct Sink {
  std::string body;
  std::size_t max = 0;
  bool fail_over_max = false;
  bool cut = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // With max 10, 8 bytes held and 5 arriving, 2 are kept and the transfer is cut. A body of
  // exactly max bytes is not cut. The stored size does not pass max, so the subtraction cannot
  // wrap.
  if (sink->max != 0 && sink->body.size() + n > sink->max) {
    sink->body.append(data, sink->max - sink->body.size());
    sink->cut = true;
    // Any count other than n makes libcurl end the transfer with CURLE_WRITE_ERROR, which http_get
    // recognises by the cut flag.
    return 0;  // stop the transfer: the rest is not wanted
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

// Creates a handle and releases it at once, so a caller can report a missing client before it
// starts on a list of requests.
Status http_client_available() {
  std::string why;
  const CurlLibrary* lib = curl_library(&why);
  if (!lib) return Status::failure("failed to create the HTTP client (" + why + ")");
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) return Status::failure("failed to create the HTTP client");
  return ok_status();
}

Result<HttpResponse> http_get(const std::string& url, const HttpRequestOptions& options) {
  using R = Result<HttpResponse>;
  std::string why;
  const CurlLibrary* lib = curl_library(&why);
  if (!lib) return R::failure("failed to create the HTTP client (" + why + ")");
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) return R::failure("failed to create the HTTP client");
  CURL* c = curl.get();
  Sink sink;
  sink.max = options.max_body;
  sink.fail_over_max = options.fail_over_max;
  lib->easy_setopt(c, CURLOPT_URL, url.c_str());
  lib->easy_setopt(c, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for its time-outs, which would be unsound in a program with
  // several threads.
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.timeout_ms);
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  const char* protocols = options.https_only ? "https" : "http,https";
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects get the same list as the first address, so an https-only request cannot be led to
  // plain http.
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  lib->easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  if (!options.user_agent.empty())
    lib->easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  // Declared outside the if because libcurl reads the list during easy_perform and does not copy
  // it.
  std::unique_ptr<curl_slist, decltype(lib->slist_free_all)> connect_to(nullptr,
                                                                        lib->slist_free_all);
  if (!options.connect_to.empty()) {
    connect_to.reset(lib->slist_append(nullptr, options.connect_to.c_str()));
    lib->easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());
  }
  CURLcode code = lib->easy_perform(c);
  // A write error is accepted only when on_data caused it by cutting the body and the caller
  // allows a cut body. Any other code is a failure, even if part of the body arrived.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.cut && !sink.fail_over_max)) {
    return R::failure(lib->easy_strerror(code));
  }
  HttpResponse response;
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(sink.body);
  return response;
}

}  // namespace corralix::network
