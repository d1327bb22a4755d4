#include "functions/registry.hpp"

namespace corralix::cloud::functions {

Registry builtin_functions() {
  Registry all;
  // Each feature registers its functions here: all["name"] = {handler, require_user};
  return all;
}

}  // namespace corralix::cloud::functions
