#pragma once
// `read_dxf_file`: the text of a DXF plan the user picked.

#include <string>

#include "commands/result.hpp"

namespace corralix::commands {

Result<std::string> read_dxf_file(const std::string& path);

}  // namespace corralix::commands
