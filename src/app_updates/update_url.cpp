#include "app_updates/update_url.hpp"

#include <curl/curl.h>

#include <memory>

namespace corralix::app_updates {

std::optional<std::string> parse_absolute_url(std::string_view text, std::string& error) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) {
    error = curl_url_strerror(CURLUE_OUT_OF_MEMORY);
    return std::nullopt;
  }
  // Every scheme parses here; which ones may be fetched is decided where they are used.
  CURLUcode code =
      curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME);
  char* normal = nullptr;
  if (code == CURLUE_OK) code = curl_url_get(url.get(), CURLUPART_URL, &normal, 0);
  if (code != CURLUE_OK) {
    error = curl_url_strerror(code);
    return std::nullopt;
  }
  std::string result(normal);
  curl_free(normal);
  return result;
}

}  // namespace corralix::app_updates
