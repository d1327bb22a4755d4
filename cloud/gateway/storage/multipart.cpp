/*
 * Takes a form upload apart: multipart_boundary finds the separator in the content type, and
 * parse_multipart cuts the body at it and copies out each part's headers and bytes. The bytes are
 * not decoded, so binary files come through unchanged. A body that breaks the format at any point
 * yields nullopt, never a partial list.
 */
#include "storage/multipart.hpp"

#include <cctype>

namespace corralix::cloud::storage {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The value of `key="..."` (or key=token) inside a header value.
std::string header_param(const std::string& value, const std::string& key) {
  // The search runs on a lower-cased copy, but the result is read from the original so its case
  // survives; both have the same length, so positions agree. `key` must be given in lower case.
  const std::string lv = lower(value);
  std::size_t pos = 0;
  while ((pos = lv.find(key + "=", pos)) != std::string::npos) {
    // The key must start a parameter. Without this test, looking for "name" would stop inside
    // "filename=".
    if (pos == 0 || lv[pos - 1] == ' ' || lv[pos - 1] == ';') break;
    pos += key.size();
  }
  if (pos == std::string::npos) return {};
  pos += key.size() + 1;
  if (pos < value.size() && value[pos] == '"') {
    std::string out;
    for (++pos; pos < value.size() && value[pos] != '"'; ++pos) {
      // A backslash makes the next character literal, so a\"b is read as a"b and does not end
      // early.
      if (value[pos] == '\\' && pos + 1 < value.size()) ++pos;
      out += value[pos];
    }
    return out;
  }
  const std::size_t end = value.find(';', pos);
  std::string out = value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::optional<std::string> multipart_boundary(const std::string& content_type) {
  if (lower(content_type).rfind("multipart/form-data", 0) != 0) return std::nullopt;
  std::string b = header_param(content_type, "boundary");
  if (b.empty() || b.size() > 200) return std::nullopt;
  return b;
}

std::optional<std::vector<Part>> parse_multipart(const std::string& body,
                                                 const std::string& boundary) {
  const std::string delimiter = "--" + boundary;
  std::vector<Part> parts;
  // Anything before the first delimiter is skipped.
  std::size_t pos = body.find(delimiter);
  if (pos == std::string::npos) return std::nullopt;
  for (;;) {
    pos += delimiter.size();
    // If the body ends here, compare sees a shorter piece and reports a difference, so a cut-off
    // body falls through to nullopt.
    if (body.compare(pos, 2, "--") == 0) return parts;  // closing delimiter
    if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
    pos += 2;
    const std::size_t head_end = body.find("\r\n\r\n", pos);
    if (head_end == std::string::npos) return std::nullopt;
    Part part;
    std::size_t line = pos;
    while (line < head_end) {
      std::size_t eol = body.find("\r\n", line);
      if (eol > head_end) eol = head_end;
      const std::string field = body.substr(line, eol - line);
      const std::size_t colon = field.find(':');
      if (colon != std::string::npos) {
        const std::string name = lower(field.substr(0, colon));
        std::string value = field.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (name == "content-disposition") {
          part.name = header_param(value, "name");
          part.filename = header_param(value, "filename");
        } else if (name == "content-type") {
          part.content_type = value;
        }
      }
      line = eol + 2;
    }
    const std::size_t data_start = head_end + 4;
    // The line break before a delimiter belongs to the delimiter, not to the file. Searching for
    // both together keeps it out of the data, and the same text in mid-line remains data.
    const std::size_t next = body.find("\r\n" + delimiter, data_start);
    if (next == std::string::npos) return std::nullopt;
    part.data = body.substr(data_start, next - data_start);
    parts.push_back(std::move(part));
    // Steps over that line break, so `pos` is again at the delimiter's first dash, as the top of
    // the loop expects.
    pos = next + 2;
  }
}

}  // namespace corralix::cloud::storage
