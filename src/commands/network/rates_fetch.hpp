#pragma once
// `fetch_rates`: the day's rates from the two public rate services.

#include "commands/records/sales.hpp"
#include "commands/result.hpp"

namespace corralix::network {

/// Every rate that cannot be had is 0; fails only when no HTTP client can be made.
Result<records::Rates> fetch_rates();

}  // namespace corralix::network
