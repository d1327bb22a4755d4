#pragma once
// `read_dxf_file`: the text of a DXF plan the user picked in the open dialog.

#include <string>

#include "commands/result.hpp"
#include "shell/dialog_picks.hpp"

namespace corralix::commands {

/// Checks in order: the path resolves; the resolved path is a regular file (a folder, a link, a
/// device or a FIFO is refused); its extension is dxf in any letter case; it was returned by the
/// open dialog in this run; its content is UTF-8 text. Replies the text unchanged.
Result<std::string> read_dxf_file(const std::string& path, const shell::DialogPicks* picks);

}  // namespace corralix::commands
