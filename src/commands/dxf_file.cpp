#include "commands/dxf_file.hpp"

namespace corralix::commands {

Result<std::string> read_dxf_file(const std::string&) {
  return Result<std::string>::failure("read_dxf_file is not available in this build");
}

}  // namespace corralix::commands
