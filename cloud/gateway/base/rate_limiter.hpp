#pragma once
// Counts events per key in fixed time windows, for the endpoints that must not be hammered
// (sign-in attempts, mails, and edge functions such as pairing).
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace corralix::cloud {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // Records one event for `key`; false when `limit` events already happened in this window.
  bool allow(const std::string& key, int limit, std::chrono::seconds window,
             Clock::time_point now = Clock::now());
  // Seconds until `key` may act again (0 when it may now).
  int retry_after(const std::string& key, int limit, std::chrono::seconds window,
                  Clock::time_point now = Clock::now());
  void reset(const std::string& key);

 private:
  struct Window {
    Clock::time_point start;
    int count = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
  Clock::time_point last_sweep_{};
};

}  // namespace corralix::cloud
