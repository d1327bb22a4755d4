/*
 * Collects four rates by sending one GET after another to two services and picking a number out of
 * each JSON reply. A request that fails, does not parse or lacks the number becomes 0 in its own
 * slot, so one bad reply leaves the others intact. The service addresses are resolved once per
 * fetch and passed down through the helpers to the request options.
 */
#include "commands/network/rates_fetch.hpp"

#include <cstdlib>
#include <mutex>

#include "commands/json/text_reader.hpp"
#include "commands/network/http_get.hpp"

#ifndef CORRALIX_DOLLAR_RATE_BASE
#define CORRALIX_DOLLAR_RATE_BASE "https://ve.dolarapi.com"
#endif
#ifndef CORRALIX_EXCHANGE_RATE_BASE
#define CORRALIX_EXCHANGE_RATE_BASE "https://api.exchangerate-api.com"
#endif

namespace corralix::network {

using json::JsonValue;

namespace {

#ifdef CORRALIX_TEST_SEAMS
// Guards the override below, which is written by the setter and copied out by rate_services().
std::mutex g_seam_mutex;
std::optional<RateServices> g_seam;
#endif

// Rate replies are small; anything larger than this is not a rate reply.
constexpr std::size_t kMaxRateBody = 1 << 20;

/// The JSON body of a successful reply, or nothing.
std::optional<JsonValue> get_json(const std::string& url, const RateServices& services) {
  HttpRequestOptions options;
  options.timeout_ms = services.timeout_ms;
  options.https_only = services.https_only;
  options.max_body = kMaxRateBody;
  options.fail_over_max = true;
  auto response = http_get(url, options);
  // The missing reply is tested first because the status is read through it. Redirect codes from
  // 300 up count as failures too.
  if (!response || response->status < 200 || response->status > 299) return std::nullopt;
  auto parsed = json::parse_json(response->body);
  if (!parsed.value) return std::nullopt;
  return std::move(*parsed.value);
}

/// A member of an object as a number; absent, not an object or not a number give nothing.
std::optional<double> number_member(const JsonValue& v, std::string_view key) {
  if (v.kind() != JsonValue::Kind::Object) return std::nullopt;
  const auto& members = v.as_object();
  auto it = members.find(key);
  if (it == members.end()) return std::nullopt;
  // The parser keeps integers and fractions as separate kinds, so 40, -3 and 36.5 each need their
  // own case; text such as "36.5" is not converted.
  switch (it->second.kind()) {
    case JsonValue::Kind::UInt:
      return static_cast<double>(it->second.as_uint());
    case JsonValue::Kind::Int:
      return static_cast<double>(it->second.as_int());
    case JsonValue::Kind::Float:
      return it->second.as_float();
    default:
      return std::nullopt;
  }
}

// A negative average is passed on unchanged, and a real 0 looks the same to the caller as a
// failure.
double promedio(const std::string& url, const RateServices& services) {
  auto body = get_json(url, services);
  if (!body) return 0.0;
  return number_member(*body, "promedio").value_or(0.0);
}

double pesos_per_dollar(const std::string& url, const RateServices& services) {
  auto body = get_json(url, services);
  if (!body || body->kind() != JsonValue::Kind::Object) return 0.0;
  const auto& members = body->as_object();
  auto rates = members.find("rates");
  if (rates == members.end()) return 0.0;
  // No kind check is needed for rates itself: number_member gives nothing for a non-object, so a
  // list ends up as 0.
  return number_member(rates->second, "COP").value_or(0.0);
}

// Prefers a positive average and otherwise takes the midpoint of buy and sell: 40 and 42 give 41.
// Both must be positive, so a single side gives 0.
double euro_rate(const std::string& url, const RateServices& services) {
  auto body = get_json(url, services);
  if (!body) return 0.0;
  double average = number_member(*body, "promedio").value_or(0.0);
  if (average > 0) return average;
  double buy = number_member(*body, "compra").value_or(0.0);
  double sell = number_member(*body, "venta").value_or(0.0);
  return buy > 0 && sell > 0 ? (buy + sell) / 2 : 0.0;
}

}  // namespace

RateServices rate_services() {
#ifdef CORRALIX_TEST_SEAMS
  {
    std::lock_guard lock(g_seam_mutex);
    if (g_seam) return *g_seam;
  }
  // Window tests point a whole test build at local fakes: "<dollar base>|<exchange base>".
  if (const char* fakes = std::getenv("CORRALIX_TEST_RATE_SERVICES")) {
    std::string text = fakes;
    // Splits at the first bar; a value without one is ignored and the built-in addresses apply.
    if (auto bar = text.find('|'); bar != std::string::npos)
      return RateServices{text.substr(0, bar), text.substr(bar + 1), 3000, false};
  }
#endif
  return RateServices{CORRALIX_DOLLAR_RATE_BASE, CORRALIX_EXCHANGE_RATE_BASE, 15000, true};
}

#ifdef CORRALIX_TEST_SEAMS
namespace test_seams {
void set_rate_services(std::optional<RateServices> services) {
  std::lock_guard lock(g_seam_mutex);
  g_seam = std::move(services);
}
}  // namespace test_seams
#endif

// Checks for a client first, so that a missing one is an error and not four zeros. Requests run in
// sequence, so four built-in time-outs of 15000 ms can add up to about a minute.
Result<records::Rates> fetch_rates() {
  auto client = http_client_available();
  if (!client) return Result<records::Rates>::failure(client.error());
  RateServices services = rate_services();
  records::Rates rates;
  rates.bcv = promedio(services.dollar_base + "/v1/dolares/oficial", services);
  rates.p2p = promedio(services.dollar_base + "/v1/dolares/paralelo", services);
  rates.cop = pesos_per_dollar(services.exchange_base + "/v4/latest/USD", services);
  rates.euro_bcv = euro_rate(services.dollar_base + "/v1/euros/oficial", services);
  return rates;
}

}  // namespace corralix::network
