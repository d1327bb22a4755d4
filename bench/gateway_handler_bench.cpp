// /rest/v1 cost: a 5,000-row list with an embedded relation answered by the gateway's handler,
// beside the same SQL run straight through libpq under the same role and claims (the ratio is
// what the gateway adds); then one-row reads per second with 16 concurrent clients.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "rest/api_request.hpp"
#include "rest/handler.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"
#include "rest_list_timing.hpp"
#include "testing/temp_database.hpp"

namespace {

using namespace corralix::cloud;
using bench::Clock;

// Measures the handler by calling it in process, with no HTTP in between, against the SQL it plans
// for the same request. One schema cache and one caller serve both the timed list and the threads
// that follow. The list goes through bench::time_list, which gets the planned query, the
// transaction opening and a callback that runs the handler. The same id is written out in
// kRowsSql, so the two must change together or the caller would no longer match the seeded rows.
constexpr const char* kUser = "00000000-0000-0000-0000-0000000000b1";
// Must equal the upper bound of the animals' generate_series, since the one-row reads pick their
// ids from 1 to kRows.
constexpr int kRows = 5000;
constexpr int kRounds = 25;
constexpr int kClients = 16;

constexpr const char* kRowsSql = R"sql(
INSERT INTO public.bench_farms
  SELECT g, '00000000-0000-0000-0000-0000000000b1', 'Finca ' || g FROM generate_series(1, 50) g;
INSERT INTO public.bench_animals
  SELECT g, '00000000-0000-0000-0000-0000000000b1', 1 + g % 50, 'Animal ' || g, 300 + g % 200,
         date '2020-01-01' + g % 1500, ARRAY['a', 'b']
  FROM generate_series(1, 5000) g;
ANALYZE;
)sql";

}  // namespace

int main() {
  testing::TempDatabase database(std::string(bench::kBenchTables) + kRowsSql);
  auto conn = database.connect();
  const rest::SchemaCache cache = rest::load_schema_cache(conn.get());
  const rest::Caller caller{"authenticated",
                            std::string(R"({"role":"authenticated","sub":")") + kUser + "\"}"};
  const rest::HttpRequest list{"GET", "/bench_animals", bench::kListQuery, {}, ""};

  // The statement the gateway runs for that request, to run directly.
  const auto plan = rest::make_plan(rest::read_api_request(list), cache, {});
  // Built from the same request and schema cache as the handler's call, so the direct side follows
  // changes in the planner without a hand-written copy of the SQL.
  const rest::Query query = rest::read_statement(plan);
  // The claims are pasted between single quotes unescaped, which works because neither the JSON
  // nor kUser contains one. The role and both settings last until this transaction ends.
  const std::string begin =
      "BEGIN READ ONLY; SET LOCAL ROLE authenticated; "
      "SELECT set_config('request.jwt.claims', '" +
      caller.claims_json + "', true), set_config('request.jwt.claim.sub', '" + kUser + "', true)";

  const auto timings =
      bench::time_list(conn.get(), query, begin, kRounds, [&]() -> std::optional<size_t> {
        // An answer other than 200 yields no size, so an error body is not passed on as a list.
        const auto answer = rest::handle(list, caller, conn.get(), cache, {});
        if (answer.status != 200) {
          std::fprintf(stderr, "gateway answered %d: %s\n", answer.status, answer.body.c_str());
          return std::nullopt;
        }
        return answer.body.size();
      });
  if (!timings) return 1;
  const double g = bench::median(timings->gateway_ms), d = bench::median(timings->direct_ms);
  std::printf("list of %d rows with an embedded relation (%zu bytes; direct %zu bytes)\n", kRows,
              timings->gateway_bytes, timings->direct_bytes);
  std::printf(
      "  gateway  median %8.2f ms\n  libpq    median %8.2f ms\n  ratio    %8.2f "
      "(aim <= 1.5)\n",
      g, d, g / d);

  // Throughput: 16 clients, each with its own connection, reading one row by id.
  std::atomic<long long> done{0};
  // Set by whichever thread sees a bad answer and not cleared again; it marks the printed line and
  // makes the exit code 1.
  std::atomic<bool> failed{false};
  // The 3 seconds here and the 3.0 that divides the total below must stay equal.
  const auto stop_at = Clock::now() + std::chrono::seconds(3);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      // A libpq connection must not be used by two threads at once, so each opens its own; the
      // cache and caller are const and shared.
      auto own = database.connect();
      long long n = 0;
      while (Clock::now() < stop_at) {
        // Spreads the reads over the table: client 2 on its fourth read (n = 3) asks for 1 + (1954
        // + 93) % 5000, which is id 2048. The accept header asks for a single object instead of an
        // array.
        const rest::HttpRequest one{
            "GET",
            "/bench_animals",
            "select=id,name,weight&id=eq." + std::to_string(1 + (c * 977 + n * 31) % kRows),
            {{"accept", "application/vnd.pgrst.object+json"}},
            ""};
        if (rest::handle(one, caller, own.get(), cache, {}).status != 200) failed = true;
        ++n;
      }
      // Failed reads are in n as well, so the rate counts answers of any status.
      done += n;
    });
  }
  for (auto& t : clients) t.join();
  std::printf("one-row select, %d concurrent clients: %.0f requests/s%s\n", kClients,
              static_cast<double>(done) / 3.0, failed ? " (SOME FAILED)" : "");
  return failed ? 1 : 0;
}
