/*
 * Turns the raw bytes of a connection into a Request in three steps: find the end of the head,
 * parse it, then move the body across. The caller owns the buffer and erases the head between
 * parsing and reading the body; bytes of a following request stay at the front for the next round.
 * HeadFinder and BodyReader keep their progress between calls, so each can be called again
 * whenever more bytes arrive. Refusals leave as a thrown Refused carrying the HTTP status, and the
 * caller turns it into an answer.
 */
#include "http/request_reader.hpp"

#include <algorithm>
#include <cctype>

namespace corralix::cloud::http {

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values, which bytes above 0x7F are where char is signed,
  // hence the cast.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

Refused line_too_long(const Limits& limits) {
  return {414, "The request line is longer than " + size_text(limits.max_request_line) + "."};
}

Refused headers_too_large(const Limits& limits) {
  return {431, "The request headers are larger than " + size_text(limits.max_headers) + "."};
}

Refused body_too_large(std::size_t max_body) {
  return {413, "The request body is larger than " + std::to_string(max_body >> 20) + " MiB."};
}

}  // namespace

std::string size_text(std::size_t bytes) {
  // Only exact multiples get a unit, so nothing is rounded: 65536 gives "64 KiB", 1536 gives "1536
  // bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::size_t HeadFinder::find(std::string& buffer, const Limits& limits) {
  // Only done before a scan has begun: erasing from the front later would shift the offsets kept
  // in scanned_ and line_end_.
  if (scanned_ == 0) {
    // Blank lines between requests are tolerated.
    std::size_t blank = 0;
    while (buffer.compare(blank, 2, "\r\n") == 0) blank += 2;
    buffer.erase(0, blank);
    // A lone CR may be the first half of another blank line. scanned_ stays 0, so the stripping
    // runs again once more bytes come.
    if (buffer.empty() || buffer == "\r") return 0;
  }
  if (line_end_ == std::string::npos) {
    line_end_ = buffer.find("\r\n", scanned_ > 0 ? scanned_ - 1 : 0);
  }
  // Steps back three bytes because the terminator may straddle two reads: with 40 bytes scanned
  // that ended in CR LF CR, the search restarts at 37 and finds it when the last LF arrives.
  const std::size_t end = buffer.find("\r\n\r\n", scanned_ > 3 ? scanned_ - 3 : 0);
  const std::size_t head_size = end == std::string::npos ? buffer.size() : end + 4;
  // Until the line's end is seen, everything received counts as request line, so an endless line
  // is refused without being buffered further.
  if ((line_end_ == std::string::npos ? head_size : line_end_) > limits.max_request_line) {
    throw line_too_long(limits);
  }
  // The 4 covers the CRLF after the request line and the CRLF of the closing blank line; a head
  // without headers measures exactly 4 here.
  if (line_end_ != std::string::npos && head_size - line_end_ > limits.max_headers + 4) {
    throw headers_too_large(limits);
  }
  if (end == std::string::npos) {
    scanned_ = buffer.size();
    return 0;
  }
  return end + 4;
}

void parse_head(std::string_view head, Request& req, bool& keep_alive, const Limits& limits) {
  const std::size_t line_end = head.find("\r\n");
  if (line_end > limits.max_request_line) throw line_too_long(limits);
  if (head.size() - line_end > limits.max_headers + 4) throw headers_too_large(limits);
  const std::string_view line = head.substr(0, line_end);
  const std::size_t s1 = line.find(' ');
  const std::size_t s2 = line.rfind(' ');
  // With a single space both searches meet at the same place, so the line lacks a target or a
  // version.
  if (s1 == std::string::npos || s2 == s1) throw Refused{400, "Malformed request line."};
  req.method = std::string(line.substr(0, s1));
  const std::string_view target = line.substr(s1 + 1, s2 - s1 - 1);
  const std::string_view version = line.substr(s2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    throw Refused{400, "Unsupported HTTP version."};
  }
  if (target.empty() || target[0] != '/') throw Refused{400, "Malformed request target."};
  const std::size_t q = target.find('?');
  req.path = std::string(target.substr(0, q));
  req.query = q == std::string::npos ? std::string() : std::string(target.substr(q + 1));

  std::size_t pos = line_end + 2;
  // Stops at the blank line's own CRLF, the last two bytes of the head.
  while (pos < head.size() - 2) {
    const std::size_t eol = head.find("\r\n", pos);
    const std::string_view field = head.substr(pos, eol - pos);
    pos = eol + 2;
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos || colon == 0) throw Refused{400, "Malformed header line."};
    const std::string name = lower(std::string(field.substr(0, colon)));
    const std::string value = trim(field.substr(colon + 1));
    auto [it, inserted] = req.headers.emplace(name, value);
    // A repeated Content-Length becomes "5, 5", which BodyReader then refuses as not all digits.
    if (!inserted) it->second += ", " + value;
  }
  const std::string connection = lower(req.header("connection"));
  // HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless asked to stay open.
  keep_alive = version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                     : connection.find("keep-alive") != std::string::npos;
}

BodyReader::BodyReader(const Request& req, const Limits& limits) : max_body_(limits.max_body) {
  if (lower(req.header("transfer-encoding")).find("chunked") != std::string::npos) {
    chunked_ = true;
    return;
  }
  const std::string length = req.header("content-length");
  if (length.empty()) return;
  // Eighteen digits always fit in 64 bits, so stoull below cannot overflow.
  if (!std::all_of(length.begin(), length.end(), ::isdigit) || length.size() > 18) {
    throw Refused{400, "Malformed Content-Length."};
  }
  has_length_ = true;
  length_ = std::stoull(length);
  if (length_ > max_body_) throw body_too_large(max_body_);
}

bool BodyReader::take(std::string& buffer, std::string& body) {
  if (chunked_) return take_chunked(buffer, body);
  const std::size_t need = length_ - body.size();
  // When all the buffered bytes belong to the body and none were taken before, the strings trade
  // storage instead of copying.
  if (body.empty() && buffer.size() <= need) {
    body.swap(buffer);
    buffer.clear();
  } else {
    const std::size_t n = std::min(need, buffer.size());
    body.append(buffer, 0, n);
    buffer.erase(0, n);
  }
  return body.size() == length_;
}

// Runs size, data, data_end and back to size until a zero size leads to the trailers. A break
// means more bytes are needed; part_ and chunk_left_ let the next call resume there.
bool BodyReader::take_chunked(std::string& buffer, std::string& body) {
  std::size_t pos = 0;
  bool whole = false;
  while (!whole) {
    if (part_ == Part::size) {
      const std::size_t eol = buffer.find("\r\n", pos);
      if (eol == std::string::npos) {
        if (buffer.size() - pos > 1024) throw Refused{400, "Malformed chunked body."};
        break;
      }
      std::size_t size = 0;
      try {
        size = std::stoul(buffer.substr(pos, eol - pos), nullptr, 16);
      } catch (...) {
        throw Refused{400, "Malformed chunked body."};
      }
      pos = eol + 2;
      if (size == 0) {
        part_ = Part::trailers;
        continue;
      }
      // Compared without adding, so a size near the top of its type cannot wrap past the limit.
      if (size > max_body_ - body.size()) throw body_too_large(max_body_);
      chunk_left_ = size;
      // Grows with each chunk announced: after 100 bytes taken, a chunk of 50 makes it 150.
      expected_ = body.size() + size;
      part_ = Part::data;
    } else if (part_ == Part::data) {
      const std::size_t n = std::min(chunk_left_, buffer.size() - pos);
      body.append(buffer, pos, n);
      pos += n;
      chunk_left_ -= n;
      if (chunk_left_ > 0) break;
      part_ = Part::data_end;
    } else if (part_ == Part::data_end) {
      if (buffer.size() - pos < 2) break;
      pos += 2;
      part_ = Part::size;
    } else {
      // Trailers, then the blank line.
      const std::size_t eol = buffer.find("\r\n", pos);
      if (eol == std::string::npos) {
        if (buffer.size() - pos > 65536) throw Refused{400, "Malformed trailers."};
        break;
      }
      // An empty line ends the body; trailer lines before it are skipped and not kept.
      whole = eol == pos;
      pos = eol + 2;
    }
  }
  // Erased once at the end, so many small chunks do not each shift the rest of the buffer.
  buffer.erase(0, pos);
  return whole;
}

}  // namespace corralix::cloud::http
