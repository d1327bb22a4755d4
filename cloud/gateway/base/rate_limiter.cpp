#include "base/rate_limiter.hpp"

namespace corralix::cloud {

bool RateLimiter::allow(const std::string& key, int limit, std::chrono::seconds window,
                        Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (now - last_sweep_ > std::chrono::minutes(10)) {
    // Forget windows that ended long ago, so the map does not grow without bound.
    for (auto it = windows_.begin(); it != windows_.end();) {
      it = now - it->second.start > std::chrono::hours(1) ? windows_.erase(it) : std::next(it);
    }
    last_sweep_ = now;
  }
  Window& w = windows_[key];
  if (w.count == 0 || now - w.start >= window) {
    w.start = now;
    w.count = 0;
  }
  if (w.count >= limit) return false;
  ++w.count;
  return true;
}

int RateLimiter::retry_after(const std::string& key, int limit, std::chrono::seconds window,
                             Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(key);
  if (it == windows_.end() || it->second.count < limit || now - it->second.start >= window) {
    return 0;
  }
  const auto left = window - (now - it->second.start);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(left).count()) + 1;
}

void RateLimiter::reset(const std::string& key) {
  std::lock_guard lock(mutex_);
  windows_.erase(key);
}

}  // namespace corralix::cloud
