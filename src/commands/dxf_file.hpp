#pragma once
// `read_dxf_file`: the text of a DXF plan the user picked in the open dialog.

#include <functional>
#include <string>
#include <string_view>

#include "commands/result.hpp"

namespace corralix::commands {

/// Checks in order: the path resolves; the resolved path is a regular file (a folder, a link, a
/// device or a FIFO is refused); its extension is dxf in any letter case; it was returned by the
/// open dialog in this run; its content is UTF-8 text. Replies the text unchanged.
/// `was_picked` tells whether the open dialog returned a path in this run.
Result<std::string> read_dxf_file(const std::string& path,
                                  const std::function<bool(std::string_view)>& was_picked);

}  // namespace corralix::commands
