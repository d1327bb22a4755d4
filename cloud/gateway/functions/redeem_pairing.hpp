#pragma once
// redeem-pairing: a new device trades a pairing code for its secret and a session of the
// account whose tokens carry its device id. Answers 200 with {ok: false, error} on refusals.
#include "functions/registry.hpp"

namespace corralix::cloud::functions {

FunctionResponse redeem_pairing(const FunctionRequest& request, Gateway& gateway);

}  // namespace corralix::cloud::functions
