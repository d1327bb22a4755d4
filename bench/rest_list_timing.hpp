// What the two /rest/v1 benchmarks share: the bench tables, the list they read, and the timed
// rounds that run the gateway's way beside the same SQL straight through libpq.
#pragma once

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "rest/sql_query.hpp"

namespace corralix::cloud::bench {

using Clock = std::chrono::steady_clock;

constexpr const char* kListQuery =
    "select=id,name,weight,born,tags,farm:bench_farms(id,name)&order=id";

constexpr const char* kBenchTables = R"sql(
CREATE TABLE public.bench_farms (
  id bigint PRIMARY KEY, user_id uuid NOT NULL, name text NOT NULL);
CREATE TABLE public.bench_animals (
  id bigint PRIMARY KEY, user_id uuid NOT NULL,
  farm_id bigint NOT NULL REFERENCES public.bench_farms (id),
  name text NOT NULL, weight numeric, born date, tags text[]);
CREATE INDEX ON public.bench_animals (farm_id);
ALTER TABLE public.bench_farms ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.bench_animals ENABLE ROW LEVEL SECURITY;
CREATE POLICY own ON public.bench_farms FOR ALL TO authenticated USING (user_id = (SELECT auth.uid()));
CREATE POLICY own ON public.bench_animals FOR ALL TO authenticated USING (user_id = (SELECT auth.uid()));
)sql";

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct ListTimings {
  std::vector<double> gateway_ms, direct_ms;
  size_t gateway_bytes = 0, direct_bytes = 0;
};

/// Three warm-up rounds, then `rounds` timed ones: `through_gateway` (the body's size, or nullopt
/// once it has reported a failure) beside `query` run inside `begin` … COMMIT on `conn`.
template <typename ThroughGateway>
std::optional<ListTimings> time_list(PGconn* conn, const rest::Query& query,
                                     const std::string& begin, int rounds,
                                     ThroughGateway through_gateway) {
  std::vector<const char*> values;
  for (const auto& p : query.params) values.push_back(p ? p->c_str() : nullptr);
  ListTimings t;
  for (int round = -3; round < rounds; ++round) {
    auto start = Clock::now();
    const std::optional<size_t> bytes = through_gateway();
    const double g = ms_since(start);
    if (!bytes) return std::nullopt;
    t.gateway_bytes = *bytes;

    start = Clock::now();
    db::exec_script(conn, begin);
    db::Result rows(PQexecParams(conn, query.sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0));
    t.direct_bytes = PQgetlength(rows.get(), 0, 2);
    db::exec_script(conn, "COMMIT");
    const double d = ms_since(start);
    if (round >= 0) {
      t.gateway_ms.push_back(g);
      t.direct_ms.push_back(d);
    }
  }
  return t;
}

}  // namespace corralix::cloud::bench
