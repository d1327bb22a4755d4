#include "db/pool_schedule.hpp"

#include <algorithm>
#include <tuple>

namespace corralix::cloud::db {

namespace {

constexpr double kHeavyMs = std::chrono::duration<double, std::milli>(
                                std::chrono::duration_cast<PoolClock::duration>(kHeavyLease))
                                .count();

std::size_t heavy_held(const CallerLoads& callers, PoolClock::time_point now) {
  std::size_t held = 0;
  for (const auto& [key, load] : callers) {
    if (load.held > 0 && is_heavy(load, now)) held += load.held;
  }
  return held;
}

}  // namespace

std::size_t reserve_of(std::size_t size) {
  return size < 4 ? 0 : std::max<std::size_t>(1, size / 8);
}

bool is_heavy(const CallerLoad& load, PoolClock::time_point now) {
  if (load.typical_ms >= kHeavyMs) return true;
  return std::any_of(load.lease_starts.begin(), load.lease_starts.end(),
                     [&](PoolClock::time_point start) { return now - start >= kHeavyLease; });
}

std::size_t caller_share(const CallerLoads& callers, const PoolShape& shape) {
  std::size_t with_work = 0;
  for (const auto& [key, load] : callers) {
    if (load.held > 0 || load.waiting > 0) ++with_work;
  }
  const std::size_t usable = std::max<std::size_t>(1, shape.size - reserve_of(shape.size));
  const std::size_t callers_now = std::max<std::size_t>(1, with_work);
  std::size_t share = std::max<std::size_t>(1, (usable + callers_now - 1) / callers_now);
  if (shape.per_caller_cap > 0) share = std::min(share, shape.per_caller_cap);
  return share;
}

std::size_t heavy_lane(const PoolShape& shape, bool light_about) {
  if (light_about) return std::max<std::size_t>(1, shape.size / 8);
  return std::max<std::size_t>(1, shape.size - reserve_of(shape.size));
}

std::size_t lane_beside(const PoolShape& shape) {
  return shape.heavy_beside ? heavy_lane(shape, false) : 0;
}

std::optional<std::size_t> next_turn(const std::vector<Turn>& waiting, const CallerLoads& callers,
                                     std::size_t in_use, bool light_about,
                                     PoolClock::time_point now, const PoolShape& shape) {
  const std::size_t heavy_now = heavy_held(callers, now);
  const std::size_t beside = lane_beside(shape);
  const std::size_t in_pool = in_use - std::min({in_use, heavy_now, beside});
  const std::size_t free = in_pool >= shape.size ? 0 : shape.size - in_pool;
  const std::size_t reserve = reserve_of(shape.size);
  const std::size_t share = caller_share(callers, shape);
  const std::size_t lane = heavy_lane(shape, light_about);

  std::optional<std::size_t> best;
  std::tuple<bool, bool, std::size_t, std::uint64_t> best_rank;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const auto found = callers.find(waiting[i].caller);
    if (found == callers.end()) continue;
    const CallerLoad& load = found->second;
    const bool heavy = is_heavy(load, now);
    const bool surplus = load.held > 0;
    if (heavy && heavy_now >= lane) continue;
    // A heavy request with room in the lane beside the pool takes none of the pool's connections.
    const bool goes_beside = heavy && heavy_now < beside;
    if (!goes_beside && free == 0) continue;
    // The reserve is for light callers: a heavy caller's first request does not take it either.
    if (!goes_beside && (surplus || heavy) && free <= reserve) continue;
    if (surplus && load.held >= share) continue;
    // A caller never seen before may be the first request of a heavy burst: it does not take the
    // very last connection, which stays for a caller known to be light.
    const bool unknown = load.typical_ms == 0 && !heavy;
    if (unknown && !surplus && reserve > 0 && free <= 1) continue;
    // Nor does it get a second one before its first lease ends or runs long (then it is heavy):
    // a burst of heavy calls from callers never seen would otherwise all start before any of
    // them looks heavy.
    if (unknown && surplus) continue;
    if (shape.per_caller_cap > 0 && load.held >= shape.per_caller_cap) continue;
    const auto rank = std::make_tuple(surplus, heavy, load.held, waiting[i].ticket);
    if (!best || rank < best_rank) {
      best = i;
      best_rank = rank;
    }
  }
  return best;
}

BusyCause busy_cause(std::string_view caller, const CallerLoads& callers, bool light_about,
                     PoolClock::time_point now, const PoolShape& shape) {
  const auto found = callers.find(caller);
  if (found == callers.end() || found->second.held == 0) return BusyCause::others;
  const CallerLoad& mine = found->second;
  // Not known yet, its first request holds its turn.
  if (mine.typical_ms == 0 && !is_heavy(mine, now)) return BusyCause::own_work;
  if (mine.held >= caller_share(callers, shape)) return BusyCause::own_work;
  if (shape.per_caller_cap > 0 && mine.held >= shape.per_caller_cap) return BusyCause::own_work;
  if (is_heavy(mine, now)) {
    // The lane was full: the caller's own doing when it holds its part of the lane or more.
    std::size_t heavy_callers = 0;
    for (const auto& [key, load] : callers) {
      if ((load.held > 0 || load.waiting > 0) && is_heavy(load, now)) ++heavy_callers;
    }
    const std::size_t lane = heavy_lane(shape, light_about);
    if (mine.held >= std::max<std::size_t>(1, lane / std::max<std::size_t>(1, heavy_callers))) {
      return BusyCause::own_work;
    }
  }
  return BusyCause::others;
}

void record_lease(CallerLoad& load, PoolClock::duration duration) {
  const double ms = std::chrono::duration<double, std::milli>(duration).count();
  load.typical_ms = load.typical_ms == 0 ? ms : (load.typical_ms + ms) / 2;
}

}  // namespace corralix::cloud::db
