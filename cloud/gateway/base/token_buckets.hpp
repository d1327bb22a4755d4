#pragma once
// Limits by token buckets, as the hosted accounts service limits requests per client address:
// each key holds up to `capacity` tokens, refilled evenly over `period`, so a burst of up to
// `capacity` requests goes through at once and then one per period/capacity.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corralix::cloud {

class TokenBuckets {
 public:
  using Clock = std::chrono::steady_clock;
  struct Want {
    std::string key;
    int capacity;  // 0 or less: no limit for this key
  };
  // Takes a token from every bucket named when each has one, and returns 0; otherwise takes
  // none and returns the seconds until each would have one (at least 1).
  int take(const std::vector<Want>& wants, std::chrono::seconds period,
           Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at{};
  };
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  Clock::time_point last_sweep_{};
};

}  // namespace corralix::cloud
