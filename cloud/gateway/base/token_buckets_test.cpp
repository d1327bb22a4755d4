#include "base/token_buckets.hpp"

#include <gtest/gtest.h>

namespace corralix::cloud {
namespace {

using namespace std::chrono_literals;

TEST(TokenBuckets, ABurstThenOneEachShareOfThePeriodAndABlockSpentByItsAddresses) {
  TokenBuckets buckets;
  const auto t0 = TokenBuckets::Clock::time_point{} + 1h;
  const auto take = [&](const std::string& address, TokenBuckets::Clock::time_point at) {
    return buckets.take({{"address:" + address, 3}, {"block:10.0.0.0/24", 5}}, 300s, at);
  };
  struct Step {
    const char* address;
    std::chrono::seconds after;
    int wait;  // 0: taken
  };
  const Step steps[] = {
      {"10.0.0.1", 0s, 0},
      {"10.0.0.1", 0s, 0},
      {"10.0.0.1", 0s, 0},
      {"10.0.0.1", 0s, 100},  // the address's burst is spent: one back each 100 s
      {"10.0.0.2", 0s, 0},
      {"10.0.0.2", 0s, 0},
      {"10.0.0.3", 0s, 60},  // the block's five are spent: one back each 60 s
      {"10.0.0.3", 60s, 0},
      {"10.0.0.1", 60s, 60},  // the address has most of a token back, the block none
      {"10.0.0.1", 120s, 0},  // both have one again; the refusal before took nothing
  };
  for (const Step& s : steps) {
    EXPECT_EQ(take(s.address, t0 + s.after), s.wait) << s.address << " +" << s.after.count();
  }
  // A key of no limit is passed over; the block's still holds.
  EXPECT_EQ(buckets.take({{"address:10.0.0.9", 0}, {"block:10.0.0.0/24", 5}}, 300s, t0 + 120s), 60);
}

}  // namespace
}  // namespace corralix::cloud
