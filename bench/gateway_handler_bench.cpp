// /rest/v1 cost: a 5,000-row list with an embedded relation answered by the gateway's handler,
// beside the same SQL run straight through libpq under the same role and claims (the ratio is
// what the gateway adds); then one-row reads per second with 16 concurrent clients.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "rest/api_request.hpp"
#include "rest/handler.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"
#include "testing/temp_database.hpp"

namespace {

using namespace corralix::cloud;
using Clock = std::chrono::steady_clock;

constexpr const char* kUser = "00000000-0000-0000-0000-0000000000b1";
constexpr int kRows = 5000;
constexpr int kRounds = 25;
constexpr int kClients = 16;

constexpr const char* kFixture = R"sql(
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
INSERT INTO public.bench_farms
  SELECT g, '00000000-0000-0000-0000-0000000000b1', 'Finca ' || g FROM generate_series(1, 50) g;
INSERT INTO public.bench_animals
  SELECT g, '00000000-0000-0000-0000-0000000000b1', 1 + g % 50, 'Animal ' || g, 300 + g % 200,
         date '2020-01-01' + g % 1500, ARRAY['a', 'b']
  FROM generate_series(1, 5000) g;
ANALYZE;
)sql";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  testing::TempDatabase database(kFixture);
  auto conn = database.connect();
  const rest::SchemaCache cache = rest::load_schema_cache(conn.get());
  const rest::Caller caller{"authenticated",
                            std::string(R"({"role":"authenticated","sub":")") + kUser + "\"}"};
  const rest::HttpRequest list{"GET",
                               "/bench_animals",
                               "select=id,name,weight,born,tags,farm:bench_farms(id,name)&order=id",
                               {},
                               ""};

  // The statement the gateway runs for that request, to run directly.
  const auto plan = rest::make_plan(rest::read_api_request(list), cache, {});
  const rest::Query query = rest::read_statement(plan);
  std::vector<const char*> values;
  for (const auto& p : query.params) values.push_back(p ? p->c_str() : nullptr);
  const std::string begin =
      "BEGIN READ ONLY; SET LOCAL ROLE authenticated; "
      "SELECT set_config('request.jwt.claims', '" +
      caller.claims_json + "', true), set_config('request.jwt.claim.sub', '" + kUser + "', true)";

  std::vector<double> gateway_ms, direct_ms;
  size_t gateway_bytes = 0, direct_bytes = 0;
  for (int round = -3; round < kRounds; ++round) {
    auto start = Clock::now();
    const auto answer = rest::handle(list, caller, conn.get(), cache, {});
    const double g = ms_since(start);
    if (answer.status != 200) {
      std::fprintf(stderr, "gateway answered %d: %s\n", answer.status, answer.body.c_str());
      return 1;
    }
    gateway_bytes = answer.body.size();

    start = Clock::now();
    db::exec_script(conn.get(), begin);
    db::Result rows(PQexecParams(conn.get(), query.sql.c_str(), static_cast<int>(values.size()),
                                 nullptr, values.data(), nullptr, nullptr, 0));
    direct_bytes = PQgetlength(rows.get(), 0, 2);
    db::exec_script(conn.get(), "COMMIT");
    const double d = ms_since(start);
    if (round >= 0) {
      gateway_ms.push_back(g);
      direct_ms.push_back(d);
    }
  }
  const double g = median(gateway_ms), d = median(direct_ms);
  std::printf("list of %d rows with an embedded relation (%zu bytes; direct %zu bytes)\n", kRows,
              gateway_bytes, direct_bytes);
  std::printf(
      "  gateway  median %8.2f ms\n  libpq    median %8.2f ms\n  ratio    %8.2f "
      "(aim <= 1.5)\n",
      g, d, g / d);

  // Throughput: 16 clients, each with its own connection, reading one row by id.
  std::atomic<long long> done{0};
  std::atomic<bool> failed{false};
  const auto stop_at = Clock::now() + std::chrono::seconds(3);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      auto own = database.connect();
      long long n = 0;
      while (Clock::now() < stop_at) {
        const rest::HttpRequest one{
            "GET",
            "/bench_animals",
            "select=id,name,weight&id=eq." + std::to_string(1 + (c * 977 + n * 31) % kRows),
            {{"accept", "application/vnd.pgrst.object+json"}},
            ""};
        if (rest::handle(one, caller, own.get(), cache, {}).status != 200) failed = true;
        ++n;
      }
      done += n;
    });
  }
  for (auto& t : clients) t.join();
  std::printf("one-row select, %d concurrent clients: %.0f requests/s%s\n", kClients,
              static_cast<double>(done) / 3.0, failed ? " (SOME FAILED)" : "");
  return failed ? 1 : 0;
}
