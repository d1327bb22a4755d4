// /rest/v1 over HTTP: a 5,000-row list with an embedded relation fetched from a running gateway
// by a signed-in user, beside the same SQL run straight through libpq under
// the same role and claims; the ratio is what the gateway adds. Then one-row reads per second
// with 16 concurrent clients.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "rest/api_request.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"
#include "rest_list_timing.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using bench::Clock;

constexpr int kRows = 5000;
constexpr int kRounds = 25;
constexpr int kClients = 16;
constexpr const char* kRowsSql = R"sql(
INSERT INTO public.bench_farms SELECT g, $1::uuid, 'Finca ' || g FROM generate_series(1, 50) g;
)sql";
constexpr const char* kAnimalsSql = R"sql(
INSERT INTO public.bench_animals
  SELECT g, $1::uuid, 1 + g % 50, 'Animal ' || g, 300 + g % 200, date '2020-01-01' + g % 1500,
         ARRAY['a', 'b']
  FROM generate_series(1, 5000) g
)sql";

}  // namespace

int main() {
  testing::TempDatabase database(bench::kBenchTables);
  testing::RunningGateway gateway([](Settings& s) { s.pool_size = kClients; }, {},
                                  database.conninfo());
  const auto session = gateway.sign_up("bench@example.test");
  const std::string token = session.at("access_token");
  const std::string user = session.at("user").at("id");
  auto conn = database.connect();
  db::exec(conn.get(), kRowsSql, {user});
  db::exec(conn.get(), kAnimalsSql, {user});
  db::exec(conn.get(), "ANALYZE");

  const httplib::Headers headers{{"apikey", gateway.gateway().anon_key},
                                 {"Authorization", "Bearer " + token}};
  const std::string raw_headers =
      "apikey: " + gateway.gateway().anon_key + "\r\nAuthorization: Bearer " + token;

  // The statement the gateway runs for the list, to run directly.
  const auto cache = rest::load_schema_cache(conn.get());
  const rest::HttpRequest list{"GET", "/bench_animals", bench::kListQuery, {}, ""};
  const rest::Query query =
      rest::read_statement(rest::make_plan(rest::read_api_request(list), cache, {}));
  // The same settings the gateway makes: the access token's payload and its subject.
  const std::string payload =
      token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
  const auto claims = db::exec(conn.get(),
                               "SELECT convert_from(decode(rpad(translate($1, '-_', '+/'), "
                               "(length($1) + 3) / 4 * 4, '='), 'base64'), 'UTF8')",
                               {payload});
  char* literal =
      PQescapeLiteral(conn.get(), PQgetvalue(claims.get(), 0, 0), PQgetlength(claims.get(), 0, 0));
  const std::string begin =
      "BEGIN READ ONLY; SET LOCAL ROLE authenticated; SELECT set_config('request.jwt.claims', " +
      std::string(literal) + ", true), set_config('request.jwt.claim.sub', '" + user + "', true)";
  PQfreemem(literal);

  const auto timings =
      bench::time_list(conn.get(), query, begin, kRounds, [&]() -> std::optional<size_t> {
        // A plain socket reader: cpp-httplib's client reads large bodies in small slow steps.
        const auto answer = testing::request(
            gateway.port(), "GET", "/rest/v1/bench_animals?" + std::string(bench::kListQuery),
            raw_headers);
        if (answer.status != 200) {
          std::fprintf(stderr, "the gateway answered %d\n", answer.status);
          return std::nullopt;
        }
        return answer.body.size();
      });
  if (!timings) return 1;
  const double h = bench::median(timings->gateway_ms), d = bench::median(timings->direct_ms);
  std::printf("list of %d rows with an embedded relation (%zu bytes over HTTP, %zu direct)\n",
              kRows, timings->gateway_bytes, timings->direct_bytes);
  std::printf(
      "  gateway (HTTP)  median %8.2f ms\n  libpq           median %8.2f ms\n"
      "  ratio           %8.2f (aim <= 1.3)\n",
      h, d, h / d);

  // Throughput: 16 clients, each on its own keep-alive connection, reading one row by id.
  std::atomic<long long> done{0};
  std::atomic<long long> failed{0};
  const auto seconds = std::chrono::seconds(3);
  const auto stop_at = Clock::now() + seconds;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client own("127.0.0.1", gateway.port());
      own.set_keep_alive(true);
      httplib::Headers one_headers = headers;
      one_headers.emplace("Accept", "application/vnd.pgrst.object+json");
      long long n = 0;
      while (Clock::now() < stop_at) {
        const std::string id = std::to_string(1 + (c * 977 + n * 31) % kRows);
        const auto r =
            own.Get("/rest/v1/bench_animals?select=id,name,weight&id=eq." + id, one_headers);
        if (!r || r->status != 200) ++failed;
        ++n;
      }
      done += n;
    });
  }
  for (auto& t : clients) t.join();
  std::printf("one-row select over HTTP, %d concurrent clients: %.0f requests/s", kClients,
              static_cast<double>(done) / static_cast<double>(seconds.count()));
  if (failed) std::printf(" (%lld failed)", failed.load());
  std::printf("\n");
  return failed ? 1 : 0;
}
