#include "commands/network/rates_fetch.hpp"

namespace corralix::network {

Result<records::Rates> fetch_rates() {
  return Result<records::Rates>::failure("fetch_rates is not available in this build");
}

}  // namespace corralix::network
