/*
 * Fetches account pages from a list of instances and turns the posts found in their HTML into feed
 * items. fetch_nitter_feed checks the settings and the client, then requests each valid account
 * from one instance after another until an instance yields something. feed_items_from_page repairs
 * the page's UTF-8 first, because the trimming and cutting helpers read code points without
 * checking bounds. It then finds posts by plain text search, strips their tags, trims, and decodes
 * character references, in that order.
 */
#include "commands/network/nitter_feed.hpp"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "commands/data_files/settings_files.hpp"
#include "commands/json/utf8.hpp"
#include "commands/network/http_get.hpp"

namespace corralix::network {

namespace {

// Applied twice: as the download limit, and again in feed_items_from_page for bodies handed to it
// directly.
constexpr std::size_t kPageLimit = 2097152;
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/91.0.4472.124 Safari/537.36";

#ifdef CORRALIX_TEST_SEAMS
std::mutex g_seam_mutex;
std::optional<test_seams::FeedTransport> g_transport;
#endif

/// UTF-8 with every invalid sequence (its maximal valid prefix) replaced by U+FFFD.
std::string decode_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int len = 0;
    // Allowed range of the second byte. The lead bytes below narrow it: E0 and F0 raise the
    // minimum to refuse overlong forms, ED lowers the maximum to refuse surrogates, and F4 to
    // refuse values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    // Stray continuation bytes, C0, C1 and F5 upwards cannot start a sequence, so each is replaced
    // on its own.
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    std::size_t k = 1;
    bool ok = true;
    for (; k < static_cast<std::size_t>(len); ++k) {
      if (i + k >= n) {
        ok = false;
        break;
      }
      unsigned char b = p[i + k];
      unsigned char min = k == 1 ? lo : 0x80;
      unsigned char max = k == 1 ? hi : 0xBF;
      if (b < min || b > max) {
        ok = false;
        break;
      }
    }
    if (!ok) {
      out += "\xEF\xBF\xBD";
      // k is the number of bytes that were still valid. For E2 82 41 the loop stops at k = 2, one
      // U+FFFD replaces both bytes, and 41 is read afresh as "A". A character split by the page
      // limit ends the same way.
      i += k;
      continue;
    }
    out.append(bytes.data() + i, static_cast<std::size_t>(len));
    i += static_cast<std::size_t>(len);
  }
  return out;
}

/// The code point at `i` and its length (the text is valid UTF-8).
std::uint32_t code_point_at(std::string_view s, std::size_t i, std::size_t& len) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    len = 1;
    return c;
  }
  // The lead byte gives the length and its low bits start the value. For C3 B1: length 2, C3 & 1F
  // = 3, then (3 << 6) | 31 = F1, the letter ñ.
  len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  std::uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < len; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Returns a view into s, empty when s is all white space, so the caller's string must outlive it.
std::string_view trim_white_space(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t len;
    if (!is_white_space(code_point_at(s, start, len))) break;
    start += len;
  }
  std::size_t end = s.size();
  while (end > start) {
    // Steps back over continuation bytes (10xxxxxx) to the start of the last character, since
    // white space such as U+3000 takes several bytes.
    std::size_t back = end - 1;
    while (back > start && (static_cast<unsigned char>(s[back]) & 0xC0) == 0x80) --back;
    std::size_t len;
    if (!is_white_space(code_point_at(s, back, len))) break;
    end = back;
  }
  return s.substr(start, end - start);
}

// Drops everything between < and >, so tweet-content">Hi <a href="x">you</a> gives "Hi you".
// Comparing single bytes is enough because no byte of a multi-byte UTF-8 character equals either
// bracket. A bare > in the text is dropped as well.
std::string strip_tags(std::string_view raw) {
  std::string out;
  bool inside = true;  // the raw text starts inside the element's opening tag
  for (char c : raw) {
    if (c == '<') {
      inside = true;
    } else if (c == '>') {
      inside = false;
    } else if (!inside) {
      out += c;
    }
  }
  return out;
}

// Reads the part between & and ;, so "#65" and "#x41" both give 65. One plus sign is accepted
// after the prefix.
std::optional<std::uint32_t> numeric_reference(std::string_view name) {
  if (name.empty() || name[0] != '#') return std::nullopt;
  name.remove_prefix(1);
  int base = 10;
  if (!name.empty() && (name[0] == 'x' || name[0] == 'X')) {
    base = 16;
    name.remove_prefix(1);
  }
  if (!name.empty() && name[0] == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint32_t value = 0;
  auto res = std::from_chars(name.data(), name.data() + name.size(), value, base);
  // Refuses overflow and leftover characters, so "#65a" is not read as 65.
  if (res.ec != std::errc() || res.ptr != name.data() + name.size()) return std::nullopt;
  // push_utf8 leaves surrogates to its caller, so they are stopped here together with values
  // beyond Unicode.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

// Counts whole characters and not bytes, so the cut cannot fall inside one; a shorter text comes
// back complete.
std::string first_code_points(std::string_view s, std::size_t count) {
  std::size_t i = 0;
  while (i < s.size() && count > 0) {
    std::size_t len;
    code_point_at(s, i, len);
    i += len;
    --count;
  }
  return std::string(s.substr(0, i));
}

std::string local_timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the local struct, so another thread converting a time cannot overwrite it.
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M", &local);
  return buf;
}

}  // namespace

#ifdef CORRALIX_TEST_SEAMS
namespace test_seams {
void set_feed_transport(std::optional<FeedTransport> transport) {
  std::lock_guard lock(g_seam_mutex);
  g_transport = transport;
}
}  // namespace test_seams
#endif

bool is_plain_host_name(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t label = 0;
  // Runs one step past the end so that the last label is checked by the same code as those
  // followed by a dot. A trailing dot therefore fails, as it leaves an empty last label.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      // Must come before the hyphen test: with label at least 1, both i - 1 and i - label are
      // valid indexes inside the label.
      if (label == 0 || label > 63) return false;
      if (host[i - 1] == '-' || host[i - label] == '-') return false;
      label = 0;
      continue;
    }
    char c = host[i];
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
    ++label;
  }
  return true;
}

// Excludes slashes, question marks and percent signs, so a handle stays a single path segment in
// the address.
bool is_account_handle(std::string_view handle) {
  if (handle.empty() || handle.size() > 15) return false;
  for (char c : handle) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Decodes in one pass and does not reread its output: "&amp;lt;" becomes "&lt;", not "<".
std::string decode_character_references(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '&') {
      out += c;
      ++i;
      continue;
    }
    std::size_t semi = text.find(';', i + 1);
    if (semi == std::string_view::npos) {
      out += '&';
      ++i;
      continue;
    }
    std::string_view name = text.substr(i + 1, semi - i - 1);
    std::optional<std::uint32_t> cp;
    if (name == "lt") {
      cp = '<';
    } else if (name == "gt") {
      cp = '>';
    } else if (name == "amp") {
      cp = '&';
    } else if (name == "quot") {
      cp = '"';
    } else if (name == "#39" || name == "apos") {
      cp = '\'';
    } else if (name == "nbsp") {
      // Becomes an ordinary space, while the numeric form &#160; keeps U+00A0.
      cp = ' ';
    } else {
      cp = numeric_reference(name);
    }
    // Only the & is copied and reading resumes right after it. In "a & b &lt; c" the first name is
    // " b &lt", which matches nothing, yet the later &lt; is still decoded.
    if (!cp) {
      out += '&';
      ++i;
      continue;
    }
    json::push_utf8(out, *cp);
    i = semi + 1;
  }
  return out;
}

std::vector<records::FeedItem> feed_items_from_page(std::string_view body,
                                                    const std::string& account,
                                                    const std::string& instance,
                                                    const std::string& timestamp) {
  std::vector<records::FeedItem> items;
  std::string page = decode_lossy(body.substr(0, std::min(body.size(), kPageLimit)));
  std::string_view text = page;
  constexpr std::string_view kItem = "timeline-item";
  std::size_t at = text.find(kItem);
  // n counts the markers looked at, including those skipped below, so at most five posts are read
  // and the numbers in their ids can have gaps.
  for (int n = 1; n <= 5 && at != std::string_view::npos; ++n) {
    std::size_t start = at + kItem.size();
    std::size_t next = text.find(kItem, start);
    std::string_view piece =
        text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    // Advances before the checks, so that each continue moves on to the next post.
    at = next;
    std::size_t content = piece.find("tweet-content");
    if (content == std::string_view::npos) continue;
    std::size_t close = piece.find("</div>", content);
    if (close == std::string_view::npos) continue;
    std::string plain = strip_tags(piece.substr(content, close - content));
    // Tags go before references are decoded, otherwise an escaped &lt; in a post would be taken
    // for the start of a tag. Spaces that come from references are decoded after the trim and
    // stay.
    std::string decoded = decode_character_references(trim_white_space(plain));
    // Measured in bytes, so a few accented letters or an emoji can carry a short post over the
    // limit.
    if (decoded.size() <= 10) continue;
    items.push_back(records::FeedItem{account + "-" + std::to_string(n), "@" + account,
                                      first_code_points(decoded, 280), timestamp, instance});
  }
  return items;
}

// Fails only when the settings cannot be loaded or no client can be made. Pages that fail are
// skipped, so an empty list is a success. Requests run one after another, each with its own
// time-out, so the longest wait grows with instances times accounts.
Result<std::vector<records::FeedItem>> fetch_nitter_feed(const data_files::HostPaths& paths) {
  using R = Result<std::vector<records::FeedItem>>;
  auto config = data_files::load_feed_config(paths);
  if (!config) return R::failure(config.error());
  auto client = http_client_available();
  if (!client) return R::failure(client.error());

  HttpRequestOptions options;
  options.timeout_ms = 10000;
  options.user_agent = kUserAgent;
  // fail_over_max stays false, so an oversized page is cut and its first posts are still read.
  options.max_body = kPageLimit;
  std::string scheme = "https://";
#ifdef CORRALIX_TEST_SEAMS
  std::optional<test_seams::FeedTransport> transport;
  {
    std::lock_guard lock(g_seam_mutex);
    // Copied under the lock so that the requests below run without holding it.
    transport = g_transport;
  }
  if (transport) {
    options.timeout_ms = transport->timeout_ms;
    if (transport->plain_http) {
      options.https_only = false;
      scheme = "http://";
    }
    if (transport->connect_port) {
      // The empty host and port before the address match any target, so each request goes to the
      // local port whatever the instance is called.
      options.connect_to = "::127.0.0.1:" + std::to_string(transport->connect_port);
    }
  }
#endif

  std::vector<records::FeedItem> result;
  for (const auto& instance : config->nitter_instances) {
    // Hosts and handles come from settings the page can write: only plain names make an address.
    if (!is_plain_host_name(instance)) continue;
    for (const auto& account : config->accounts) {
      if (!is_account_handle(account)) continue;
      auto response = http_get(scheme + instance + "/" + account, options);
      if (!response || response->status < 200 || response->status > 299) continue;
      // The timestamp is the local time of the fetch, not the time of the post.
      auto items = feed_items_from_page(response->body, account, instance, local_timestamp());
      result.insert(result.end(), items.begin(), items.end());
    }
    // Checked after all accounts of an instance: one item from any of them is enough to stop, and
    // accounts that failed there are not tried on the next instance.
    if (!result.empty()) break;
  }
  return result;
}

}  // namespace corralix::network
