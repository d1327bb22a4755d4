/*
 * Runs the rate fetch against local fake servers and compares the whole record, so a failure that
 * spills into a neighbouring rate shows up. The fixture installs four good replies and points the
 * fetch at them; tests then replace replies or addresses before fetching again. It all depends on
 * the override in test_seams, so nothing is compiled without CORRALIX_TEST_SEAMS.
 */
#include "commands/network/rates_fetch.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "commands/network/fake_http_server.hpp"

#ifdef CORRALIX_TEST_SEAMS
namespace corralix::network {
namespace {

using testing::CannedReply;
using testing::FakeHttpServer;

// Long enough that a loaded machine still answers the prompt fakes in time, short enough that the
// slow fakes below run past it.
constexpr int kTimeOutMs = 1000;

class RatesFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set("/v1/dolares/oficial", {200, R"({"fuente":"oficial","promedio":36.5})"});
    server_.set("/v1/dolares/paralelo", {200, R"({"promedio":40})"});
    server_.set("/v4/latest/USD", {200, R"({"base":"USD","rates":{"COP":4000.25,"EUR":0.9}})"});
    // Buy and sell have a midpoint of 1.5, so getting 39.5 proves that the average takes
    // precedence.
    server_.set("/v1/euros/oficial", {200, R"({"promedio":39.5,"compra":1,"venta":2})"});
    point_at(server_.base(), server_.base());
  }
  // The override is shared by the process and must not outlast the server it points to.
  void TearDown() override { test_seams::set_rate_services(std::nullopt); }
  void point_at(std::string dollar, std::string exchange) {
    test_seams::set_rate_services(
        RateServices{std::move(dollar), std::move(exchange), kTimeOutMs, false});
  }
  records::Rates fetch() {
    auto rates = fetch_rates();
    EXPECT_TRUE(rates) << rates.error();
    // Uses -1 because 0 is a legitimate result for a rate that could not be had.
    return rates ? *rates : records::Rates{-1, -1, -1, -1};
  }

  FakeHttpServer server_;
};

TEST_F(RatesFetch, AllFourServicesAnswer) {
  EXPECT_EQ(fetch(), (records::Rates{36.5, 40, 4000.25, 39.5}));
}

// Each case spoils one reply and expects the other three rates untouched. The values follow the
// record's order: official, parallel, pesos, euro.
TEST_F(RatesFetch, EachFailureZeroesOnlyItsRate) {
  struct Case {
    const char* path;
    CannedReply reply;
    records::Rates expected;
  } cases[] = {
      {"/v1/dolares/oficial", {500, R"({"promedio":36.5})"}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {404, ""}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {200, "<html>no</html>"}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {200, R"({"compra":36})"}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {200, R"({"promedio":"36.5"})"}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {200, R"([36.5])"}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/oficial", {200, R"({"promedio":36.5})", 2500}, {0, 40, 4000.25, 39.5}},
      {"/v1/dolares/paralelo", {200, R"({"promedio":-3})"}, {36.5, -3, 4000.25, 39.5}},
      {"/v1/dolares/paralelo", {200, R"({"promedio":0})"}, {36.5, 0, 4000.25, 39.5}},
      {"/v4/latest/USD", {200, R"({"rates":{"EUR":1}})"}, {36.5, 40, 0, 39.5}},
      {"/v4/latest/USD", {200, R"({"rates":[4000]})"}, {36.5, 40, 0, 39.5}},
      {"/v4/latest/USD", {200, R"({"COP":4000})"}, {36.5, 40, 0, 39.5}},
      {"/v1/euros/oficial",
       {200, R"({"promedio":0,"compra":40,"venta":42})"},
       {36.5, 40, 4000.25, 41}},
      {"/v1/euros/oficial", {200, R"({"compra":40,"venta":42})"}, {36.5, 40, 4000.25, 41}},
      {"/v1/euros/oficial", {200, R"({"promedio":0,"compra":40})"}, {36.5, 40, 4000.25, 0}},
      {"/v1/euros/oficial",
       {200, R"({"promedio":"x","compra":40,"venta":"42"})"},
       {36.5, 40, 4000.25, 0}},
      {"/v1/euros/oficial", {503, R"({"promedio":39.5})"}, {36.5, 40, 4000.25, 0}},
  };
  for (const auto& c : cases) {
    // A fresh server per case keeps a spoiled reply from leaking into the next one.
    FakeHttpServer server;
    server.set("/v1/dolares/oficial", {200, R"({"promedio":36.5})"});
    server.set("/v1/dolares/paralelo", {200, R"({"promedio":40})"});
    server.set("/v4/latest/USD", {200, R"({"rates":{"COP":4000.25}})"});
    server.set("/v1/euros/oficial", {200, R"({"promedio":39.5})"});
    // Must come after the good replies, because it replaces the one stored for the same path.
    server.set(c.path, c.reply);
    point_at(server.base(), server.base());
    EXPECT_EQ(fetch(), c.expected) << c.path << " " << c.reply.status << " " << c.reply.body;
  }
}

TEST_F(RatesFetch, ADeadOrSlowServiceCostsAtMostItsTimeOut) {
  // Three of the four rates come from the dollar address, so losing it leaves only the pesos.
  point_at(testing::dead_base(), server_.base());
  EXPECT_EQ(fetch(), (records::Rates{0, 0, 4000.25, 0}));
  point_at(server_.base(), testing::dead_base());
  EXPECT_EQ(fetch(), (records::Rates{36.5, 40, 0, 39.5}));

  for (const char* path :
       {"/v1/dolares/oficial", "/v1/dolares/paralelo", "/v4/latest/USD", "/v1/euros/oficial"}) {
    // The body would satisfy both the average and the pesos lookup, so a zero can only come from
    // the time-out.
    server_.set(path, {200, R"({"promedio":1,"rates":{"COP":1}})", 4000});
  }
  // The exchange address still points at the dead service from the step above and has to be
  // restored.
  point_at(server_.base(), server_.base());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(), (records::Rates{0, 0, 0, 0}));
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Four time-outs of 1000 ms plus 3000 ms of slack allow 7000 ms, against 16000 ms if every reply
  // were awaited.
  EXPECT_LT(elapsed, std::chrono::milliseconds(4 * kTimeOutMs + 3000));  // well below 4 x 4000
}

TEST_F(RatesFetch, BuiltInServicesAreHttps) {
  // Removes the fakes that SetUp installed. The environment variable CORRALIX_TEST_RATE_SERVICES
  // must also be unset, or its addresses would be returned instead of the built-in ones.
  test_seams::set_rate_services(std::nullopt);
  auto services = rate_services();
  // A match at position 0 means the address starts with the scheme.
  EXPECT_EQ(services.dollar_base.rfind("https://", 0), 0u);
  EXPECT_EQ(services.exchange_base.rfind("https://", 0), 0u);
  EXPECT_EQ(services.timeout_ms, 15000);
  EXPECT_TRUE(services.https_only);
}

}  // namespace
}  // namespace corralix::network
#endif
