#pragma once
// How deep a page message nests, found without recursion, so a hostile nesting is refused before
// anything that walks the value recursively (parse tree copies, re-serialisation) sees it.

#include <cstddef>
#include <string_view>

namespace corralix::shell {

/// Arrays and objects nested deeper than this are refused; the host's argument reader allows no
/// more, so nothing deeper could reach a command anyway.
inline constexpr std::size_t kMaxMessageNesting = 128;

/// True when the JSON text opens more than `limit` arrays or objects inside one another. Brackets
/// inside strings do not count; the text need not be well formed.
bool nests_deeper_than(std::string_view text, std::size_t limit);

}  // namespace corralix::shell
