/*
 * Turns URL text into plain text and back, for paths and query strings. percent_decode is the base
 * of the two readers: query_params splits on '&' and '=' before it decodes each part, so an
 * encoded separator stays inside its value, while called_function decodes the path first and only
 * then judges its shape. Malformed input raises no error, and no state is kept between calls.
 */
#include "http/url.hpp"

#include <string_view>

namespace corralix::cloud::http {

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percent_decode(const std::string& text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both characters after '%' must exist and be hex digits, else the '%' is copied alone and
    // reading goes on behind it: "%41" gives "A", while "%4" and "%zz" come out unchanged.
    if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string percent_encode(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned, or one above 0x7f would shift to a negative index into digits.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::map<std::string, std::string> query_params(const std::string& query) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  // The last pair sets start to size + 1, which ends the loop. Empty pairs, as in "a=1&&b=2", are
  // skipped.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      const std::string name = percent_decode(pair.substr(0, eq), true);
      const std::string value =
          eq == std::string::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
      out.emplace(name, value);
    }
    start = end + 1;
  }
  return out;
}

std::optional<std::string> called_function(const std::string& api_path) {
  const std::string decoded = percent_decode(api_path);
  std::string_view path = decoded;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // The path is already decoded here, so "/rpc%2Fadd/" gives "add", while "rpc/a/b" gives nothing.
  if (path.substr(0, 4) != "rpc/") return std::nullopt;
  path.remove_prefix(4);
  if (path.empty() || path.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(path);
}

}  // namespace corralix::cloud::http
