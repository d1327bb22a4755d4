#pragma once
// How deep a JSON text nests, read without parsing it: checked on every JSON body before any
// step that recurses (parsing into values, copying, printing, PostgreSQL's own jsonb reader).
#include <cstddef>
#include <string_view>

namespace corralix::cloud {

// No body the page sends comes near this; a hostile one thousands of levels deep would
// otherwise exhaust the stack.
inline constexpr int kMaxJsonNesting = 128;

// Whether no array or object in `text` sits deeper than `max_depth` levels. Brackets inside
// strings do not count; the text need not be valid JSON.
inline bool json_nesting_within(std::string_view text, int max_depth = kMaxJsonNesting) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace corralix::cloud
