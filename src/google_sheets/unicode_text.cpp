#include "google_sheets/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace corralix::google_sheets {

namespace {

// Code point at byte offset i, advancing i; ill-formed bytes read as U+FFFD (never white space).
UChar32 next_code_point(std::string_view text, int32_t& i) {
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  return c < 0 ? 0xFFFD : c;
}

}  // namespace

std::string trim_unicode_whitespace(std::string_view text) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    if (!u_isUWhiteSpace(next_code_point(text, next))) break;
    begin = next;
  }
  int32_t end = begin;
  for (int32_t i = begin; i < length;) {
    if (!u_isUWhiteSpace(next_code_point(text, i))) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string to_unicode_upper(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  unicode.toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  // Callers hand over bounded texts; anything past 32-bit offsets is refused.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace corralix::google_sheets
