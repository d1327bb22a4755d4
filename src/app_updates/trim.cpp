/*
 * Cuts ASCII and Unicode white space from both ends of UTF-8 text without copying it. Two helpers
 * report how many bytes the space at one end takes, or zero, and trim_space cuts until both report
 * zero. The result points into the caller's buffer and must not outlive it.
 */
#include "app_updates/trim.hpp"

#include <array>

namespace corralix::app_updates {

namespace {

// The UTF-8 forms of the white-space code points above ASCII.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

std::size_t space_at_front(std::string_view s) {
  if (s.empty()) return 0;
  char c = s.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto w : kWideSpaces) {
    if (s.starts_with(w)) return w.size();
  }
  return 0;
}

std::size_t space_at_back(std::string_view s) {
  if (s.empty()) return 0;
  char c = s.back();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto w : kWideSpaces) {
    // Whole sequences are compared, so a cut in valid UTF-8 never splits a character.
    if (s.ends_with(w)) return w.size();
  }
  return 0;
}

}  // namespace

std::string_view trim_space(std::string_view text) {
  while (std::size_t n = space_at_front(text)) text.remove_prefix(n);
  while (std::size_t n = space_at_back(text)) text.remove_suffix(n);
  return text;
}

}  // namespace corralix::app_updates
