#include "google_sheets/https_client.hpp"

#include <memory>

#include "commands/network/curl_library.hpp"

namespace corralix::google_sheets {

namespace {

constexpr size_t max_reply_bytes = 4 * 1024 * 1024;

size_t collect(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() + bytes > max_reply_bytes) return 0;  // aborts the transfer
  body->append(data, bytes);
  return bytes;
}

}  // namespace

HttpsResponse send_https(const HttpsRequest& request, const ServiceSettings& settings) {
  HttpsResponse response;
  std::string why;
  const network::CurlLibrary* lib = network::curl_library(&why);
  if (!lib) {
    response.transport_error = "the HTTP client could not be started (" + why + ")";
    return response;
  }
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) {
    response.transport_error = "the HTTP client could not be started";
    return response;
  }
  CURL* h = curl.get();
  curl_slist* header_list = nullptr;
  std::vector<std::string> all_headers = request.headers;
  all_headers.push_back("Expect:");  // no 100-continue round trip before large bodies
  for (const auto& header : all_headers) {
    curl_slist* grown = lib->slist_append(header_list, header.c_str());
    if (grown == nullptr) break;
    header_list = grown;
  }
  std::unique_ptr<curl_slist, decltype(lib->slist_free_all)> headers(header_list,
                                                                     lib->slist_free_all);

  lib->easy_setopt(h, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  lib->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, settings.connect_timeout_ms);
  lib->easy_setopt(h, CURLOPT_TIMEOUT_MS, settings.request_timeout_ms);
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.ca_file.empty()) lib->easy_setopt(h, CURLOPT_CAINFO, settings.ca_file.c_str());
  lib->easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method != "GET") {
    lib->easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    lib->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  lib->easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  lib->easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  lib->easy_setopt(h, CURLOPT_WRITEDATA, &response.body);

  const CURLcode code = lib->easy_perform(h);
  if (code != CURLE_OK) {
    // The library's fixed text only: the detailed buffer names hosts and ports, which the
    // writer's failure tests must not mistake for a status code.
    response.transport_error = lib->easy_strerror(code);
    response.body.clear();
    return response;
  }
  lib->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace corralix::google_sheets
