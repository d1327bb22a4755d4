#pragma once
// Who gets the next free database connection, as plain records and free functions so the rule
// can be read and tested apart from the pool's locking.
//
// The database is shared between callers (a user, or a client address for anonymous calls), not
// only between the requests of one. The rule, and why:
// - A caller with nothing in flight goes before any caller's second or later request: the page
//   of a user who just clicked is served before someone's surplus.
// - A few connections stay free for such callers (the reserve): a caller's surplus, or any
//   request of a heavy caller, is never given the last of them. Callers whose work runs long
//   cannot hold every connection, so a newcomer does not wait for one of their statements to end.
//   A caller never seen before may take the reserve but its last connection, and holds one
//   connection until its first lease ends or runs long (then it is heavy): the first request of
//   a heavy burst looks like a light caller's, so one at a time stays in flight until the caller
//   is known (a light caller's first request ends within milliseconds), and the last connection
//   stays for callers known light.
// - A caller's share follows the callers with work at the pool: the connections beyond the
//   reserve divided among them. A lone caller may use all of those; four busy callers cannot take
//   them from a fifth.
// - Callers whose statements run long (heavy: their recent leases were long, or one has been held
//   long now) share a small lane while light callers are about: they are the ones that take the
//   database's processor, so a few of their statements at a time keep everyone else's answers
//   quick whatever their number. With no light caller about they may use the pool's share.
//   Heavy leases may run on connections beside the pool's (as long jobs do), at a lower priority
//   (see pool.hpp): light callers then keep every connection of the pool, and one that comes
//   while heavy callers hold the pool's share does not wait for their statements to end.
// Among the requests a rule allows, callers with nothing in flight come first, then light before
// heavy, then the caller holding fewest, then the request waiting longest.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corralix::cloud::db {

using PoolClock = std::chrono::steady_clock;

// A lease held this long, or a caller whose leases typically last this long, is heavy work.
constexpr auto kHeavyLease = std::chrono::milliseconds(1000);
// A light caller counts as about for this long after it was last given a connection.
constexpr auto kLightAbout = std::chrono::milliseconds(2000);

struct CallerLoad {
  std::size_t held = 0;
  std::size_t waiting = 0;
  // How long this caller's leases last, decayed over its recent ones (0: none seen yet).
  double typical_ms = 0;
  // When each lease it holds now began.
  std::vector<PoolClock::time_point> lease_starts;
  PoolClock::time_point last_seen{};
};

struct PoolShape {
  std::size_t size = 16;
  // Connections one caller may hold whatever the share (0: no cap beyond the share).
  std::size_t per_caller_cap = 0;
  // Heavy callers' leases run on connections beside the pool's `size` (up to the heavy lane).
  bool heavy_beside = false;
};

using CallerLoads = std::map<std::string, CallerLoad, std::less<>>;

// One waiting request.
struct Turn {
  std::string_view caller;
  std::uint64_t ticket = 0;  // lower waited longer
};

// Connections kept for callers with nothing in flight.
std::size_t reserve_of(std::size_t size);

bool is_heavy(const CallerLoad& load, PoolClock::time_point now);

// The most one caller may hold now: the connections beyond the reserve divided among the
// callers with work at the pool (held or waiting), at least one, and no more than the cap.
std::size_t caller_share(const CallerLoads& callers, const PoolShape& shape);

// The most heavy callers may hold together now.
std::size_t heavy_lane(const PoolShape& shape, bool light_about);

// Heavy leases carried beside the pool's `size`, as many as the heavy lane may ever hold (none
// unless the shape says so): a heavy caller's statements then take none of the connections light
// callers use.
std::size_t lane_beside(const PoolShape& shape);

// Which of `waiting` gets the next free connection (its index), or none when the rules keep every
// one waiting. `in_use`: connections held now, heavy ones beside the pool included; `light_about`:
// a caller known light has work or was served within kLightAbout.
std::optional<std::size_t> next_turn(const std::vector<Turn>& waiting, const CallerLoads& callers,
                                     std::size_t in_use, bool light_about,
                                     PoolClock::time_point now, const PoolShape& shape);

// Why a request that waited in vain got no connection: its caller's own requests held its share
// (or the heavy lane, all of it), or others' work kept the pool full.
enum class BusyCause { own_work, others };
BusyCause busy_cause(std::string_view caller, const CallerLoads& callers, bool light_about,
                     PoolClock::time_point now, const PoolShape& shape);

// Books a finished lease of `duration` into the caller's typical length.
void record_lease(CallerLoad& load, PoolClock::duration duration);

}  // namespace corralix::cloud::db
