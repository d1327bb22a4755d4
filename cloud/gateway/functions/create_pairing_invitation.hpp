#pragma once
// create-pairing-invitation: the owner makes a pairing code and the address that carries it.
#include "functions/registry.hpp"

namespace corralix::cloud::functions {

FunctionResponse create_pairing_invitation(const FunctionRequest& request, Gateway& gateway);

}  // namespace corralix::cloud::functions
