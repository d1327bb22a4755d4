/*
 * Checks the scheduling rules as pure functions, with no database, threads or real clock. Each
 * test builds a map of caller loads by hand, passes it with a fixed time and a pool shape to the
 * function under test, and compares the answer with one worked out from the rules. Nothing is
 * shared between tests but the fixed time and the load builder. The pools here have 16
 * connections, so the reserve is 2, the connections beyond it 14, and the heavy lane 2 with light
 * callers about or 14 without.
 */
#include "db/pool_schedule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corralix::cloud::db {
namespace {

using namespace std::chrono_literals;

// A fixed instant instead of the running clock: lease ages are exact, so a slow machine cannot
// push a short lease past the 1000 ms heavy mark.
const PoolClock::time_point kNow = PoolClock::time_point() + 1h;

// A caller holding `held` short leases, or long ones when `heavy`, with `waiting` requests.
CallerLoad load(std::size_t held, std::size_t waiting, bool heavy = false) {
  CallerLoad l;
  l.held = held;
  l.waiting = waiting;
  // Never 0, which the rules read as a caller not seen before and hold to one connection. 5000
  // makes a caller heavy even when it holds nothing, since is_heavy looks at the typical length
  // first.
  l.typical_ms = heavy ? 5000 : 5;
  // One start for each held lease, 1 ms or 3 s old, so the ages fall on the same side of the heavy
  // mark as typical_ms.
  for (std::size_t i = 0; i < held; ++i) l.lease_starts.push_back(kNow - (heavy ? 3s : 1ms));
  return l;
}

// The callers in `waiting` are views of string literals, so they stay valid when the cases are
// copied into the vector.
struct Case {
  const char* what;
  CallerLoads callers;
  std::vector<Turn> waiting;
  // Must equal the sum of `held` over `callers`, heavy leases included: next_turn takes it as
  // given and subtracts those that fit beside the pool.
  std::size_t in_use;
  // Also taken as given; next_turn does not work it out from `callers`. It sets the heavy lane to
  // 2 or 14.
  bool light_about;
  std::optional<std::string> served;  // whose request gets the next connection; none: no one's
};

TEST(PoolSchedule, ChoosesWhoIsServedNext) {
  // With heavy_beside set, up to 14 heavy leases are not counted against the 16. With 29 in use,
  // 14 of them heavy, 15 are in the pool and one is free, which a known light caller holding
  // nothing may take.
  const PoolShape pool{16, 0, true};
  const std::vector<Case> cases = {
      {"a caller with nothing in flight goes before another's surplus that waited longer",
       {{"a", load(3, 1)}, {"b", load(0, 1)}},
       {{"a", 1}, {"b", 2}},
       3,
       true,
       "b"},
      {"the last free connections are kept for callers with nothing in flight",
       {{"a", load(5, 1)}, {"b", load(9, 1)}},
       {{"a", 1}, {"b", 2}},
       14,
       true,
       std::nullopt},
      {"heavy leases in the lane beside the pool take none of its connections",
       {{"a", load(15, 0)}, {"h", load(2, 0, true)}, {"b", load(0, 1)}},
       {{"b", 1}},
       17,
       true,
       "b"},
      {"nor when the pool's share of them runs beside it",
       {{"a", load(15, 0)}, {"h", load(14, 0, true)}, {"b", load(0, 1)}},
       {{"b", 1}},
       29,
       true,
       "b"},
      {"a newcomer takes one of them",
       {{"a", load(5, 1)}, {"b", load(9, 1)}, {"c", load(0, 1)}},
       {{"a", 1}, {"b", 2}, {"c", 3}},
       14,
       true,
       "c"},
      {"a caller never seen before does not take the last one, kept for one known light",
       {{"a", load(5, 1)}, {"b", load(10, 1)}, {"new", CallerLoad{0, 1}}},
       {{"new", 1}},
       15,
       true,
       std::nullopt},
      {"which takes it",
       {{"a", load(5, 1)}, {"b", load(10, 1)}, {"new", CallerLoad{0, 1}}, {"c", load(0, 1)}},
       {{"new", 1}, {"c", 2}},
       15,
       true,
       "c"},
      {"a caller never seen before holds one connection until its first lease ends",
       {{"new", CallerLoad{1, 3, 0, {kNow - 500ms}}}},
       {{"new", 1}},
       1,
       true,
       std::nullopt},
      {"one whose first lease has run long is heavy, and heavy rules hold it instead",
       {{"new", CallerLoad{1, 3, 0, {kNow - 1500ms}}}},
       {{"new", 1}},
       1,
       false,
       "new"},
      {"among surpluses the caller holding fewest goes first",
       {{"a", load(4, 1)}, {"b", load(2, 1)}},
       {{"a", 1}, {"b", 2}},
       6,
       true,
       "b"},
      {"a lone caller may use every connection but the reserve",
       {{"a", load(13, 5)}},
       {{"a", 1}},
       13,
       false,
       "a"},
      {"five callers with work share what is beyond the reserve: three each",
       {{"a", load(3, 5)},
        {"b", load(1, 1)},
        {"c", load(1, 1)},
        {"d", load(1, 1)},
        {"e", load(1, 0)}},
       {{"a", 1}},
       7,
       true,
       std::nullopt},
      {"while light callers are about, heavy ones share a lane of two",
       {{"h1", load(1, 4, true)}, {"h2", load(1, 4, true)}, {"light", load(1, 0)}},
       {{"h1", 1}, {"h2", 2}},
       3,
       true,
       std::nullopt},
      {"a light caller's surplus still goes when the lane is full",
       {{"h1", load(1, 4, true)}, {"h2", load(1, 4, true)}, {"light", load(1, 1)}},
       {{"h1", 1}, {"h2", 2}, {"light", 3}},
       3,
       true,
       "light"},
      {"with no light caller about, heavy callers use their shares",
       {{"h1", load(1, 4, true)}, {"h2", load(1, 4, true)}},
       {{"h1", 1}, {"h2", 2}},
       2,
       false,
       "h1"},
      {"four heavy callers cannot take the pool from a fifth, light one",
       {{"h1", load(4, 8, true)},
        {"h2", load(4, 8, true)},
        {"h3", load(3, 8, true)},
        {"h4", load(3, 8, true)},
        {"light", load(0, 1)}},
       {{"h1", 1}, {"h2", 2}, {"h3", 3}, {"h4", 4}, {"light", 5}},
       14,
       true,
       "light"},
      {"a full pool serves no one",
       {{"a", load(16, 0)}, {"b", load(0, 1)}},
       {{"b", 1}},
       16,
       true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const auto chosen = next_turn(c.waiting, c.callers, c.in_use, c.light_about, kNow, pool);
    if (!c.served) {
      EXPECT_EQ(chosen, std::nullopt) << c.what;
    } else {
      // Asserted, not expected, because the next line dereferences the result; a failure here ends
      // the test, so the cases after it do not run.
      ASSERT_TRUE(chosen.has_value()) << c.what;
      EXPECT_EQ(c.waiting[*chosen].caller, *c.served) << c.what;
    }
  }
}

TEST(PoolSchedule, AHeavyCallersFirstRequestRunsBesideThePoolOrKeepsOffTheReserve) {
  const CallerLoads callers = {{"a", load(5, 1)}, {"b", load(9, 1)}, {"h", load(0, 1, true)}};
  // 16 - 14 leaves 2 free, no more than the reserve of 2, so a heavy caller is refused even though
  // it holds nothing. The lane is not the reason: it is 14 here and empty.
  EXPECT_EQ(next_turn({{"h", 1}}, callers, 14, false, kNow, {16, 0, false}), std::nullopt);
  // The same load with room beside the pool: no heavy lease is held, so the request skips both
  // checks on free connections.
  EXPECT_EQ(next_turn({{"h", 1}}, callers, 14, false, kNow, {16, 0, true}), 0u);
}

TEST(PoolSchedule, ACapPerCallerHoldsWhateverTheShare) {
  const CallerLoads callers = {{"a", load(4, 3)}};
  // A lone caller's share would be 14; the cap brings it down to 4.
  EXPECT_EQ(caller_share(callers, {16, 4}), 4u);
  // Refused with 12 connections free, so the cap alone decides; without it, in the next line, 4 is
  // below the share of 14.
  EXPECT_EQ(next_turn({{"a", 1}}, callers, 4, false, kNow, {16, 4}), std::nullopt);
  EXPECT_EQ(next_turn({{"a", 1}}, callers, 4, false, kNow, {16, 0}), 0u);
}

TEST(PoolSchedule, WorkIsHeavyWhenItsLeasesRunLong) {
  CallerLoad quick;
  // The first lease sets the typical length outright and later ones are averaged in, so it stays
  // at 20 ms.
  for (int i = 0; i < 4; ++i) record_lease(quick, 20ms);
  EXPECT_FALSE(is_heavy(quick, kNow));
  // One lease held past the mark makes the caller heavy at once.
  quick.lease_starts.push_back(kNow - 1500ms);
  // The typical length is still 20 ms; the age of the open lease alone decides.
  EXPECT_TRUE(is_heavy(quick, kNow));

  CallerLoad slow;
  record_lease(slow, 4s);
  EXPECT_TRUE(is_heavy(slow, kNow));
  // Its quick requests bring it back among the light ones.
  for (int i = 0; i < 3; ++i) record_lease(slow, 20ms);
  // Each lease halves the distance: 4000, 2010, 1015, then 517.5 ms. After two quick ones it would
  // still be heavy.
  EXPECT_FALSE(is_heavy(slow, kNow));
}

TEST(PoolSchedule, NamesWhoseWorkKeptARequestWaiting) {
  const PoolShape pool{16, 0};
  // Its own requests hold its share: its own doing.
  CallerLoads own = {{"a", load(3, 1)},
                     {"b", load(4, 0)},
                     {"c", load(4, 0)},
                     {"d", load(3, 0)},
                     {"e", load(0, 1)}};
  // Five callers have work, counting the one that only waits, so the share is 14 / 5 rounded up,
  // 3, which this caller holds.
  EXPECT_EQ(busy_cause("a", own, true, kNow, pool), BusyCause::own_work);
  // Holding nothing, or below its share, it waited for others' work.
  CallerLoads others = {{"a", load(0, 1)}, {"b", load(14, 0)}};
  EXPECT_EQ(busy_cause("a", others, true, kNow, pool), BusyCause::others);
  // A caller missing from the map is treated like one holding nothing.
  EXPECT_EQ(busy_cause("unknown", others, true, kNow, pool), BusyCause::others);
  // A heavy caller that holds the whole lane waits for itself; one that holds its part of a lane
  // shared with another also; one kept out by another's lane does not.
  CallerLoads lane = {{"h", load(2, 1, true)}, {"light", load(1, 0)}};
  // Its share is 7, so holding 2 does not reach it; the lane decides, 2 for a single heavy caller.
  EXPECT_EQ(busy_cause("h", lane, true, kNow, pool), BusyCause::own_work);
  CallerLoads shared = {{"h1", load(1, 1, true)}, {"h2", load(1, 1, true)}, {"light", load(1, 0)}};
  // Two heavy callers split the lane of 2, so one lease is already a full part.
  EXPECT_EQ(busy_cause("h1", shared, true, kNow, pool), BusyCause::own_work);
  CallerLoads kept_out = {{"h1", load(0, 1, true)}, {"h2", load(2, 1, true)}, {"l", load(1, 0)}};
  // Holding nothing settles it before the lane is looked at.
  EXPECT_EQ(busy_cause("h1", kept_out, true, kNow, pool), BusyCause::others);
}

}  // namespace
}  // namespace corralix::cloud::db
