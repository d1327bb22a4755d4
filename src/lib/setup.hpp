#pragma once
// The setup hook: runs once the event loop has started and the window exists.

#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace corralix {

/// Adds the self-update plug-in when both update settings are non-empty after trimming, then
/// always the process plug-in. The first registration error ends the hook.
std::optional<std::string> setup(shell::App& app);

/// The same with the update settings given (what `setup` does with the built-in ones).
std::optional<std::string> setup_with(shell::App& app, std::string_view endpoints,
                                      std::string_view pubkey);

/// White space (Unicode's) removed at both ends of UTF-8 text.
std::string trim_unicode(std::string_view text);

}  // namespace corralix
