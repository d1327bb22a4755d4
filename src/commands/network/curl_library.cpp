/*
 * Opens libcurl at run time and fills a table of function pointers from it. load_curl_library does
 * one full attempt: open, look up each symbol, then run the global initialisation. It hands out
 * the table only if all three succeed. curl_library wraps that in a single attempt per process and
 * keeps the outcome, failure included, so a library that could not be loaded is not tried again.
 */
#include "commands/network/curl_library.hpp"

#include <dlfcn.h>

#include <memory>

namespace corralix::network {

namespace {

// The soname of libcurl's ABI 4, the one its header describes.
constexpr const char* kSoname = "libcurl.so.4";

// F is deduced from the pointer being filled, so the cast takes its type from libcurl's header. On
// failure the pointer is left alone and the error names the symbol.
template <typename F>
bool take(void* library, const char* name, F& into, std::string& error) {
  void* symbol = dlsym(library, name);
  if (!symbol) {
    error = std::string("libcurl has no ") + name;
    return false;
  }
  into = reinterpret_cast<F>(symbol);
  return true;
}

struct Loaded {
  const CurlLibrary* library = nullptr;
  std::string error;
};

}  // namespace

const CurlLibrary* load_curl_library(const char* soname, std::string& error) {
  // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails at this
  // call and not in the middle of a request. RTLD_LOCAL keeps its symbols out of the lookups of
  // objects loaded later.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : std::string("cannot load ") + soname;
    return nullptr;
  }
  auto api = std::make_unique<CurlLibrary>();
  decltype(&::curl_global_init) global_init = nullptr;
  // The && chain stops at the first missing symbol, so error names that one and is not overwritten
  // by later lookups.
  const bool complete = take(handle, "curl_global_init", global_init, error) &&
                        take(handle, "curl_easy_init", api->easy_init, error) &&
                        take(handle, "curl_easy_cleanup", api->easy_cleanup, error) &&
                        take(handle, "curl_easy_setopt", api->easy_setopt, error) &&
                        take(handle, "curl_easy_perform", api->easy_perform, error) &&
                        take(handle, "curl_easy_getinfo", api->easy_getinfo, error) &&
                        take(handle, "curl_easy_strerror", api->easy_strerror, error) &&
                        take(handle, "curl_slist_append", api->slist_append, error) &&
                        take(handle, "curl_slist_free_all", api->slist_free_all, error) &&
                        take(handle, "curl_url", api->url, error) &&
                        take(handle, "curl_url_cleanup", api->url_cleanup, error) &&
                        take(handle, "curl_url_set", api->url_set, error) &&
                        take(handle, "curl_url_get", api->url_get, error) &&
                        take(handle, "curl_url_strerror", api->url_strerror, error) &&
                        take(handle, "curl_free", api->free, error);
  if (!complete) {
    dlclose(handle);
    return nullptr;
  }
  // Global initialisation has to come before the first easy handle, so the table is not returned
  // until it has succeeded.
  if (CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    // The message is copied into error before dlclose, because the text easy_strerror returns
    // lives inside the library.
    error = std::string("libcurl did not start: ") + api->easy_strerror(code);
    dlclose(handle);
    return nullptr;
  }
  // Kept for the process's life, like the library itself: connections and their TLS state
  // point into it.
  return api.release();
}

const CurlLibrary* curl_library(std::string* error) {
  // Initialised once, under the language's guard, by whichever thread asks first.
  static const Loaded loaded = [] {
    Loaded l;
    l.library = load_curl_library(kSoname, l.error);
    return l;
  }();
  // A later caller gets the reason stored by the first attempt; on success error is left as it
  // was.
  if (!loaded.library && error) *error = loaded.error;
  return loaded.library;
}

}  // namespace corralix::network
