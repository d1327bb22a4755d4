/*
 * Brings typed addresses to one stored form, derives a skeleton for finding look-alikes, and
 * reports characters or script mixes that could deceive a reader. normalise_email comes first: it
 * converts to UTF-16 for ICU, applies NFKC and lower case, and converts back, and the other two
 * functions expect its result. Script checks and skeletons share one spoof checker, created on
 * first use. If ICU cannot supply it, skeletons equal their input and no script mix is reported.
 */
#include "base/email_address.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace corralix::cloud {

namespace {

std::u16string to_utf16(std::string_view text) {
  // UTF-16 needs no more units than UTF-8 has bytes, even with U+FFFD substituted for bad bytes,
  // so the input size plus a terminator is enough.
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::string to_utf8(const std::u16string& text) {
  // One UTF-16 unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two
  // units.
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length,
              reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
              &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::u16string nfkc(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normaliser = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status)) return text;
  std::u16string out(text.size() * 4 + 8, u'\0');
  const int32_t length = unorm2_normalize(
      normaliser, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
      reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) return text;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string lower(const std::u16string& text) {
  // Lower-casing can lengthen text: "İ" becomes "i" and a combining dot, two units from one.
  std::u16string out(text.size() * 3 + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(
      reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), "", &status);
  if (U_FAILURE(status)) return text;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool invisible(UChar32 c) {
  // U+FFFD is named because its category is an ordinary symbol. The ignorable property also
  // catches characters the categories below miss, such as variation selectors, which count as
  // marks.
  if (c == 0xFFFD || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    // What counts as unassigned depends on the Unicode tables of the ICU in use, so a newly added
    // character is refused until ICU knows it.
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

struct SpoofCloser {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Configured once and only read afterwards, which ICU allows from any thread.
const USpoofChecker* script_checker() {
  static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* c = uspoof_open(&status);
    // Highly restrictive accepts one script per string, or Latin with the usual Japanese, Chinese
    // or Korean sets; Latin with Cyrillic fails.
    uspoof_setChecks(c, USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
    uspoof_setRestrictionLevel(c, USPOOF_HIGHLY_RESTRICTIVE);
    return std::unique_ptr<USpoofChecker, SpoofCloser>(U_SUCCESS(status) ? c : nullptr);
  }();
  return checker.get();
}

bool mixes_scripts(std::string_view part) {
  const USpoofChecker* checker = script_checker();
  if (!checker || part.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t failed =
      uspoof_checkUTF8(checker, part.data(), static_cast<int32_t>(part.size()), nullptr, &status);
  return U_SUCCESS(status) && failed != 0;
}

}  // namespace

std::string normalise_email(std::string_view typed) {
  const auto b = typed.find_first_not_of(" \t\r\n");
  const auto e = typed.find_last_not_of(" \t\r\n");
  if (b == std::string_view::npos) return std::string();
  // The trailing dots are stripped after this step because NFKC first turns a full-width "．" into
  // a plain one.
  std::string address = to_utf8(lower(nfkc(to_utf16(typed.substr(b, e - b + 1)))));
  // A domain may be written with the root's dot at its end; it names the same mailbox.
  const auto at = address.rfind('@');
  // The bound keeps the "@" and everything before it: "ana@." loses its dot and stops at "ana@",
  // and text without an "@" keeps its dots.
  if (at != std::string::npos) {
    while (address.size() > at + 1 && address.back() == '.') address.pop_back();
  }
  return address;
}

std::string email_skeleton(std::string_view normalised) {
  const USpoofChecker* checker = script_checker();
  const auto length_in = static_cast<int32_t>(normalised.size());
  if (!checker || length_in == 0) return std::string(normalised);
  UErrorCode status = U_ZERO_ERROR;
  // A first call without a buffer asks for the length, so the overflow error is the expected
  // result. The status is then reset, because ICU functions do nothing when handed a failure.
  const int32_t length =
      uspoof_getSkeletonUTF8(checker, 0, normalised.data(), length_in, nullptr, 0, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(normalised);
  std::string skeleton(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  uspoof_getSkeletonUTF8(checker, 0, normalised.data(), length_in, skeleton.data(), length,
                         &status);
  if (U_FAILURE(status)) return std::string(normalised);
  // "İ" lower-cases to "i" with a combining dot above, which the skeleton keeps; on an "i" or a
  // "j" that dot is the letter's own, so it is dropped there and "vİctima@" reads as "victima@".
  std::string out;
  out.reserve(skeleton.size());
  UChar32 previous = 0;
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(skeleton.data(), i, length, c);
    // previous also advances over a dropped dot, so after "i" with two dots the second follows a
    // dot, not a letter, and is kept.
    if (c != 0x0307 || !u_hasBinaryProperty(previous, UCHAR_SOFT_DOTTED)) {
      out.append(skeleton, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    previous = c;
  }
  return out;
}

EmailProblem email_problem(std::string_view address) {
  // This pass covers the whole address first, so invisible wins over mixed_script when both apply.
  // U8_NEXT gives a negative value for malformed UTF-8, which is refused here too.
  for (int32_t i = 0, n = static_cast<int32_t>(address.size()); i < n;) {
    UChar32 c;
    U8_NEXT(address.data(), i, n, c);
    if (c < 0 || invisible(c)) return EmailProblem::invisible;
  }
  // The local part and each label of the domain are judged apart: "иван@example.com" is fine.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= address.size(); ++i) {
    if (i == address.size() || address[i] == '@' || address[i] == '.') {
      if (mixes_scripts(address.substr(start, i - start))) return EmailProblem::mixed_script;
      start = i + 1;
    }
  }
  return EmailProblem::none;
}

}  // namespace corralix::cloud
