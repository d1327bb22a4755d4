#pragma once
// The system's libcurl, loaded when the first request needs it rather than when the program
// starts. The library and the dozen shared objects it needs (two TLS stacks, LDAP, SSH, RTMP,
// Kerberos) held the window's start back by about 11 ms, for a client that only a few commands
// use. Calls go through these pointers, typed from libcurl's own header. libcurl's header checks
// the values given to easy_setopt only when it is called by name, so here a numeric option must
// be given a long, as its documentation asks.

#include <curl/curl.h>

#include <string>

namespace corralix::network {

struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_free) free;
};

/// Loads the shared object `soname` and takes every function above from it, then runs its
/// global initialisation. Null when that fails, with the reason in `error`. The library stays
/// loaded for the rest of the process.
const CurlLibrary* load_curl_library(const char* soname, std::string& error);

/// The system's libcurl, loaded once on the first call from any thread; null when it cannot be
/// loaded (`error`, when given, says why).
const CurlLibrary* curl_library(std::string* error = nullptr);

}  // namespace corralix::network
