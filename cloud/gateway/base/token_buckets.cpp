/*
 * Each call refills the wanted buckets for the time since they were last looked at, then judges
 * them together under one lock, so a refusal by one spends nothing from the others.
 */
#include "base/token_buckets.hpp"

#include <algorithm>
#include <cmath>

namespace corralix::cloud {

int TokenBuckets::take(const std::vector<Want>& wants, std::chrono::seconds period,
                       Clock::time_point now) {
  const double period_s = std::max<double>(1, static_cast<double>(period.count()));
  std::lock_guard lock(mutex_);
  if (now - last_sweep_ > std::chrono::minutes(1)) {
    // A bucket left alone for a whole period is full again: forget it.
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      it = now - it->second.at > period ? buckets_.erase(it) : std::next(it);
    }
    last_sweep_ = now;
  }
  double wait_s = 0;
  std::vector<Bucket*> taking;
  for (const Want& want : wants) {
    if (want.capacity <= 0) continue;
    const double capacity = want.capacity;
    auto [it, fresh] = buckets_.try_emplace(want.key, Bucket{capacity, now});
    Bucket& b = it->second;
    if (!fresh) {
      const double elapsed = std::chrono::duration<double>(now - b.at).count();
      b.tokens = std::min(capacity, b.tokens + elapsed * capacity / period_s);
      b.at = now;
    }
    // An empty bucket of capacity 3 over 300 s waits (1 - 0) * 300 / 3 = 100 s; the longest wait
    // counts.
    if (b.tokens < 1) wait_s = std::max(wait_s, (1 - b.tokens) * period_s / capacity);
    // A std::map does not move its nodes, so later insertions leave these pointers good.
    taking.push_back(&b);
  }
  if (wait_s > 0) return std::max(1, static_cast<int>(std::ceil(wait_s)));
  for (Bucket* b : taking) b->tokens -= 1;
  return 0;
}

}  // namespace corralix::cloud
