#pragma once
// device-resume: a paired device trades its secret for a fresh session of the account, left
// locked. An unknown or revoked device is answered 401 with device_not_found_or_revoked.
#include "functions/registry.hpp"

namespace corralix::cloud::functions {

FunctionResponse device_resume(const FunctionRequest& request, Gateway& gateway);

}  // namespace corralix::cloud::functions
