#pragma once
// `fetch_rates`: the day's rates from the two public rate services, one request after another.

#include <optional>
#include <string>

#include "commands/records/sales.hpp"
#include "commands/result.hpp"

namespace corralix::network {

/// Where the rate services live; built-in https addresses, set when the program is built.
struct RateServices {
  std::string dollar_base;    // official and parallel dollar, official euro
  std::string exchange_base;  // pesos per dollar
  long timeout_ms = 15000;
  bool https_only = true;
};

RateServices rate_services();

/// Every rate that cannot be had is 0; fails only when no HTTP client can be made.
Result<records::Rates> fetch_rates();

#ifdef CORRALIX_TEST_SEAMS
namespace test_seams {
/// Points the fetch elsewhere (local fakes over http, shorter time-outs); unset restores.
void set_rate_services(std::optional<RateServices> services);
}  // namespace test_seams
#endif

}  // namespace corralix::network
