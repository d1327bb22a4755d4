/*
 * Checks version ordering over a table of pairs and the refusal of malformed texts.
 */
#include "app_updates/semver.hpp"

#include <gtest/gtest.h>

namespace corralix::app_updates {
namespace {

// Both texts must be valid versions, since the parse results are dereferenced unchecked.
int order(const char* a, const char* b) {
  auto c = compare_semver(*parse_semver(a), *parse_semver(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TEST(SemVer, OrdersByPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  for (auto c :
       {Case{"2.7.7", "2.7.7", 0}, Case{"2.7.8", "2.7.7", 1}, Case{"2.10.0", "2.9.9", 1},
        Case{"10.0.0", "9.99.99", 1}, Case{"3.0.0-beta", "3.0.0", -1},
        Case{"3.0.0-alpha.2", "3.0.0-alpha.10", -1}, Case{"3.0.0-alpha", "3.0.0-alpha.1", -1},
        Case{"3.0.0-1", "3.0.0-alpha", -1}, Case{"2.7.7+build.5", "2.7.7", 0}}) {
    EXPECT_EQ(order(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  // "-1.0.0" fails because its first dash leaves an empty core, and the twenty nines exceed 64
  // bits.
  for (auto text : {"", "2.7", "2.7.7.1", "v2.7.7", "02.7.7", "2.7.x", "2.7.7-", "2.7.7-01",
                    "2.7.7+", "2..7", "-1.0.0", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace corralix::app_updates
