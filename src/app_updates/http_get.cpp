/*
 * Runs one blocking GET through a table of libcurl functions and hands the body to the caller in
 * chunks instead of storing it. http_get checks the scheme, sets the options and performs the
 * transfer; meanwhile on_header notes the status line and length of the latest answer, and on_body
 * uses them to decide whether to go on. Both callbacks reach the same Transfer, on http_get's
 * stack, through their user pointer. A callback that stops the transfer leaves its reason in
 * failure.
 */
#include "app_updates/http_get.hpp"

#include <cctype>
#include <charconv>
#include <memory>
#include <string_view>

#include "commands/network/curl_library.hpp"

namespace corralix::app_updates {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// What the callbacks share during one transfer. The pointers own nothing; the objects behind them
// outlive easy_perform.
struct Transfer {
  const HttpGet* request = nullptr;
  const OnChunk* on_chunk = nullptr;
  const network::CurlLibrary* lib = nullptr;
  CURL* curl = nullptr;
  std::string status_line;  // of the last answer seen (redirects send several)
  long status = 0;
  std::optional<std::uint64_t> content_length;
  std::uint64_t received = 0;
  std::string failure;  // set by the callbacks when they stop the transfer
};

std::string status_text(const Transfer& t) {
  // "HTTP/1.1 404 Not Found" -> "404 Not Found"
  std::string_view line = t.status_line;
  auto space = line.find(' ');
  if (space != std::string_view::npos) return std::string(trim(line.substr(space + 1)));
  // Without a space in the status line, the bare number is used.
  return std::to_string(t.status);
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    t.status_line = std::string(trim(line));
    // A status line opens a new answer. If a redirect declared 154 bytes and the final answer
    // declares none, the length is empty and not 154.
    t.content_length.reset();
  } else if (starts_with_nocase(line, "content-length:")) {
    // 15 is the length of "content-length:".
    auto value = trim(line.substr(15));
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The digits have to fill the whole value, so "12a", an empty value or a number beyond 64 bits
    // leaves no length.
    if (ec == std::errc() && end == value.data() + value.size() && !value.empty()) {
      t.content_length = n;
    } else {
      t.content_length.reset();
    }
  }
  // Any other count would make curl abort the transfer.
  return size * count;
}

bool status_ok(long status) { return status >= 200 && status <= 299; }

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // On the first chunk, the status and the declared length are checked before any byte reaches the
  // caller, so an error page is not delivered as content.
  if (t.received == 0) {
    t.lib->easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
    if (!status_ok(t.status)) {
      t.failure = t.request->status_error_prefix + status_text(t);
      return CURL_WRITEFUNC_ERROR;
    }
    if (t.content_length && *t.content_length > t.request->max_bytes) {
      t.failure = "The answer is larger than the allowed " + std::to_string(t.request->max_bytes) +
                  " bytes";
      return CURL_WRITEFUNC_ERROR;
    }
  }
  // received stays within max_bytes, so the subtraction cannot wrap, as a sum might. With a cap of
  // 100 and 90 received, a chunk of 10 passes and one of 11 stops the transfer.
  if (n > t.request->max_bytes - t.received) {
    t.failure =
        "The answer is larger than the allowed " + std::to_string(t.request->max_bytes) + " bytes";
    return CURL_WRITEFUNC_ERROR;
  }
  t.received += n;
  (*t.on_chunk)(std::span(reinterpret_cast<const std::uint8_t*>(data), n), t.content_length);
  return n;
}

}  // namespace

bool scheme_allowed(std::string_view url, bool allow_http) {
  return starts_with_nocase(url, "https://") || (allow_http && starts_with_nocase(url, "http://"));
}

std::string http_get(const HttpGet& request, const OnChunk& on_chunk) {
  if (!scheme_allowed(request.url, request.allow_http)) {
    return "The address does not use https: " + request.url;
  }
  std::string why;
  const network::CurlLibrary* lib = network::curl_library(&why);
  if (!lib) return "The HTTP client could not start (" + why + ")";
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) return "The HTTP client could not start";
  // curl keeps the pointer to this list without copying it, so the list has to live until the
  // transfer ends.
  std::unique_ptr<curl_slist, decltype(lib->slist_free_all)> headers(
      lib->slist_append(nullptr, ("Accept: " + request.accept).c_str()), lib->slist_free_all);

  Transfer t;
  t.request = &request;
  t.on_chunk = &on_chunk;
  t.lib = lib;
  t.curl = curl.get();
  char error_buffer[CURL_ERROR_SIZE] = {};
  const char* schemes = request.allow_http ? "http,https" : "https";

  CURL* c = curl.get();
  lib->easy_setopt(c, CURLOPT_URL, request.url.c_str());
  lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  lib->easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, schemes);
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, schemes);
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for its time-outs, which matters in a program with several
  // threads.
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, request.stall_seconds);
  lib->easy_setopt(c, CURLOPT_TIMEOUT, request.total_timeout_seconds);
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, error_buffer);
  lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  lib->easy_setopt(c, CURLOPT_HEADERDATA, &t);
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &t);

  CURLcode code = lib->easy_perform(c);
  // Comes before the curl code, which would report a stopped callback only as a write error.
  if (!t.failure.empty()) return t.failure;
  if (code != CURLE_OK) {
    // curl may fail without filling the buffer; the general text for the code is used then.
    return error_buffer[0] != '\0' ? std::string(error_buffer) : lib->easy_strerror(code);
  }
  // on_body is not called for an empty body, so the status is checked again here. Otherwise a 404
  // without content would count as success.
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
  if (!status_ok(t.status)) return request.status_error_prefix + status_text(t);
  return {};
}

}  // namespace corralix::app_updates
