/*
 * Decides at start-up which late plug-ins the running application gets. The settings only act as a
 * switch here: they are trimmed to test for emptiness, and neither text is passed on to the
 * updater plug-in. A registration error goes back to the caller as text, and an empty optional
 * means success.
 */
#include "lib/setup.hpp"

#include <array>

#include "config/updater_settings.hpp"
#include "shell/plugins/plugins.hpp"

namespace corralix {

namespace {

// UTF-8 encodings of the White_Space characters.
constexpr std::array<std::string_view, 25> kSpaces = {" ",
                                                      "\t",
                                                      "\n",
                                                      "\v",
                                                      "\f",
                                                      "\r",
                                                      "\xC2\x85",
                                                      "\xC2\xA0",
                                                      "\xE1\x9A\x80",
                                                      "\xE2\x80\x80",
                                                      "\xE2\x80\x81",
                                                      "\xE2\x80\x82",
                                                      "\xE2\x80\x83",
                                                      "\xE2\x80\x84",
                                                      "\xE2\x80\x85",
                                                      "\xE2\x80\x86",
                                                      "\xE2\x80\x87",
                                                      "\xE2\x80\x88",
                                                      "\xE2\x80\x89",
                                                      "\xE2\x80\x8A",
                                                      "\xE2\x80\xA8",
                                                      "\xE2\x80\xA9",
                                                      "\xE2\x80\xAF",
                                                      "\xE2\x81\x9F",
                                                      "\xE3\x80\x80"};

}  // namespace

// Compares whole encoded sequences, so in valid UTF-8 a multi-byte character is removed entirely
// or left alone. Text made only of white space ends up empty, which also stops the loop.
std::string trim_unicode(std::string_view text) {
  // One pass tries each entry once, in table order, so another pass is needed after any removal.
  // With a tab, a space and "a", the first pass tries the space too early and removes the tab, the
  // second removes the space, and the third changes nothing and ends the loop.
  for (bool again = true; again;) {
    again = false;
    for (auto s : kSpaces) {
      if (text.starts_with(s)) text.remove_prefix(s.size()), again = true;
      if (text.ends_with(s)) text.remove_suffix(s.size()), again = true;
    }
  }
  return std::string(text);
}

std::optional<std::string> setup_with(shell::App& app, std::string_view endpoints,
                                      std::string_view pubkey) {
  // Only emptiness counts; a malformed endpoint still registers the updater.
  if (!trim_unicode(endpoints).empty() && !trim_unicode(pubkey).empty())
    if (auto error = app.register_plugin(shell::plugins::updater())) return error;
  // Reached when the updater was skipped or registered without error.
  return app.register_plugin(shell::plugins::process());
}

std::optional<std::string> setup(shell::App& app) {
  return setup_with(app, config::updater_endpoints(), config::updater_pubkey());
}

}  // namespace corralix
