#pragma once
// Ids that reach SQL as text are checked for their shape first, so a cast cannot fail on them.
#include <string_view>

namespace corralix::cloud::db {

// 8-4-4-4-12 hexadecimal digits, the only spelling the page and the tokens use.
bool uuid_shaped(std::string_view text);

}  // namespace corralix::cloud::db
