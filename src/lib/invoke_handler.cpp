#include "lib/invoke_handler.hpp"

namespace corralix {

bool invoke_handler(shell::AppHandle&, shell::CommandRequest&) { return false; }

}  // namespace corralix
