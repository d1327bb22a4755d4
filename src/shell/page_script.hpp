#pragma once
// The scripts the shell adds to every page before the page's own: the IPC interface and the
// opener's link-click handling.

#include <string>
#include <string_view>

namespace corralix::shell {

/// The page-side interface, `window.__CORRALIX_IPC__` (also `window.__CORRALIX_INTERNALS__`).
std::string ipc_script(std::string_view invoke_key, std::string_view window_label);

/// Hands outside links (target "_blank", or Ctrl/Shift held) to the opener plug-in.
std::string link_click_script();

}  // namespace corralix::shell
