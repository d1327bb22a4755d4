/*
 * Accepts a string as a UUID by its length, dash positions and hex digits in either case, without
 * parsing it.
 */
#include "db/uuid_text.hpp"

#include <cctype>

namespace corralix::cloud::db {

bool uuid_shaped(std::string_view s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace corralix::cloud::db
