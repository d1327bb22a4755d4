#pragma once
// Edge functions: C++ handlers reached at /functions/v1/{name}. Each feature adds its own to
// builtin_functions().
#include "base/edge_function.hpp"

namespace corralix::cloud::functions {

// The functions this build ships.
Registry builtin_functions();

}  // namespace corralix::cloud::functions
