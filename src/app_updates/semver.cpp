/*
 * Parses version texts and orders them by semantic version precedence. Parsing cuts the text from
 * the right: the build part goes first, then the pre-release, and exactly three numbers must
 * remain. Comparison relies on what parsing has ensured, above all that numeric identifiers have
 * no leading zeros.
 */
#include "app_updates/semver.hpp"

#include <algorithm>
#include <charconv>

namespace corralix::app_updates {

namespace {

bool is_numeric(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
  // "0" is accepted and "07" is not. A number too large for 64 bits makes from_chars report an
  // error, so it is refused instead of wrapping.
  if (!is_numeric(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "2..7" gives "2", "", "7" and the callers' checks can refuse it. An
// empty text gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = s.find(sep, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = is_numeric(a);
  bool b_num = is_numeric(b);
  if (a_num && b_num) {
    // Without leading zeros the longer number is the larger one, so "2" sorts before "10". Nothing
    // is converted, so no length can overflow.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  // The plus is handled before the dash because build metadata may contain dashes: "1.0.0+a-b" has
  // no pre-release. The identifiers are checked, then dropped.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.')) {
      if (!is_identifier(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  SemVer version;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      // Leading zeros are refused only in all-digit identifiers: "01" fails, "0a" passes.
      if (!is_identifier(id) || (is_numeric(id) && id.size() > 1 && id[0] == '0')) {
        return std::nullopt;
      }
      version.pre_release.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = parse_number(core[0]);
  auto minor = parse_number(core[1]);
  auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // When only one side has a pre-release, the side without it is the higher version.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // With all shared identifiers equal, the longer list wins: "alpha" sorts before "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace corralix::app_updates
