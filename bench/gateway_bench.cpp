// /rest/v1 over HTTP: a 5,000-row list with an embedded relation fetched from a running gateway
// by a signed-in user, beside the same SQL run straight through libpq under
// the same role and claims; the ratio is what the gateway adds. Then one-row reads per second
// with 16 concurrent clients.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "db/connection.hpp"
#include "rest/api_request.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"
#include "testing/gateway_fixture.hpp"

namespace {

using namespace corralix::cloud;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 5000;
constexpr int kRounds = 25;
constexpr int kClients = 16;
constexpr const char* kList = "select=id,name,weight,born,tags,farm:bench_farms(id,name)&order=id";

constexpr const char* kTables = R"sql(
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

constexpr const char* kRowsSql = R"sql(
INSERT INTO public.bench_farms SELECT g, $1::uuid, 'Finca ' || g FROM generate_series(1, 50) g;
)sql";
constexpr const char* kAnimalsSql = R"sql(
INSERT INTO public.bench_animals
  SELECT g, $1::uuid, 1 + g % 50, 'Animal ' || g, 300 + g % 200, date '2020-01-01' + g % 1500,
         ARRAY['a', 'b']
  FROM generate_series(1, 5000) g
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
  testing::TempDatabase database(kTables);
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
  const rest::HttpRequest list{"GET", "/bench_animals", kList, {}, ""};
  const rest::Query query =
      rest::read_statement(rest::make_plan(rest::read_api_request(list), cache, {}));
  std::vector<const char*> values;
  for (const auto& p : query.params) values.push_back(p ? p->c_str() : nullptr);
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

  std::vector<double> http_ms, direct_ms;
  size_t http_bytes = 0, direct_bytes = 0;
  for (int round = -3; round < kRounds; ++round) {
    auto start = Clock::now();
    // A plain socket reader: cpp-httplib's client reads large bodies in small slow steps.
    const auto answer = testing::request(
        gateway.port(), "GET", "/rest/v1/bench_animals?" + std::string(kList), raw_headers);
    const double h = ms_since(start);
    if (answer.status != 200) {
      std::fprintf(stderr, "the gateway answered %d\n", answer.status);
      return 1;
    }
    http_bytes = answer.body.size();

    start = Clock::now();
    db::exec_script(conn.get(), begin);
    db::Result rows(PQexecParams(conn.get(), query.sql.c_str(), static_cast<int>(values.size()),
                                 nullptr, values.data(), nullptr, nullptr, 0));
    direct_bytes = PQgetlength(rows.get(), 0, 2);
    db::exec_script(conn.get(), "COMMIT");
    const double d = ms_since(start);
    if (round >= 0) {
      http_ms.push_back(h);
      direct_ms.push_back(d);
    }
  }
  const double h = median(http_ms), d = median(direct_ms);
  std::printf("list of %d rows with an embedded relation (%zu bytes over HTTP, %zu direct)\n",
              kRows, http_bytes, direct_bytes);
  std::printf(
      "  gateway (HTTP)  median %8.2f ms\n  libpq           median %8.2f ms\n"
      "  ratio           %8.2f (aim <= 1.5)\n",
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
