/*
 * Scans the text once, tracking only the bracket depth and whether it is inside a string.
 */
#include "shell/message_depth.hpp"

namespace corralix::shell {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;  // the escaped byte cannot end the string
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With limit 2, "[[]]" passes and "[[[" returns at its third bracket.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The check for zero keeps stray closers from wrapping the unsigned depth.
      --depth;
    }
  }
  return false;
}

}  // namespace corralix::shell
