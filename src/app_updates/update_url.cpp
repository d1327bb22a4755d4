/*
 * Normalises a URL by setting it whole on a libcurl URL handle and reading it back as text.
 */
#include "app_updates/update_url.hpp"

#include <memory>

#include "commands/network/curl_library.hpp"

namespace corralix::app_updates {

std::optional<std::string> parse_absolute_url(std::string_view text, std::string& error) {
  const network::CurlLibrary* lib = network::curl_library(&error);
  if (!lib) return std::nullopt;
  // The deleter comes from the same function table as the constructor, so every return below frees
  // the handle.
  std::unique_ptr<CURLU, decltype(lib->url_cleanup)> url(lib->url(), lib->url_cleanup);
  if (!url) {
    error = lib->url_strerror(CURLUE_OUT_OF_MEMORY);
    return std::nullopt;
  }
  // Every scheme parses here; which ones may be fetched is decided where they are used.
  CURLUcode code =
      lib->url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME);
  char* normal = nullptr;
  if (code == CURLUE_OK) code = lib->url_get(url.get(), CURLUPART_URL, &normal, 0);
  if (code != CURLUE_OK) {
    error = lib->url_strerror(code);
    return std::nullopt;
  }
  // libcurl allocated this text, so it is copied before going back to libcurl's own free.
  std::string result(normal);
  lib->free(normal);
  return result;
}

}  // namespace corralix::app_updates
