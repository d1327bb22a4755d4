/*
 * Checks which plug-ins the setup hook adds for different update settings, and the trimming behind
 * that choice. A real App is built on a fake backend, and the hook is called directly, without the
 * event loop.
 */
#include "lib/setup.hpp"

#include <gtest/gtest.h>

#include "config/app_context.hpp"
#include "shell/fake_backend.hpp"

namespace corralix::shell {
EmbeddedFrontend test_frontend();
}

namespace corralix {
namespace {

using shell::testing::FakeBackend;

// The App gets no command handler and no hook of its own, so the names added come from setup_with
// alone.
std::vector<std::string> plugins_after_setup(std::string_view endpoints, std::string_view key) {
  FakeBackend backend(shell::Folders{"/tmp", "/tmp", "/tmp"});
  shell::App app(config::build_app_context(shell::test_frontend()), backend, {}, nullptr, nullptr);
  // The optional holds a value only on error, so false means success.
  EXPECT_FALSE(setup_with(app, endpoints, key));
  auto names = app.plugin_names();
  // App's constructor puts event, app_info and window first; this offset must follow any change
  // there.
  return {names.begin() + 3, names.end()};  // after the shell's own parts
}

TEST(SetupTest, UpdaterOnlyWithBothSettingsAndProcessAlways) {
  using V = std::vector<std::string>;
  EXPECT_EQ(plugins_after_setup("https://x.test/latest.json", "KEY"), (V{"updater", "process"}));
  // The endpoint's form is not checked at this stage.
  EXPECT_EQ(plugins_after_setup("not a url", "KEY"), (V{"updater", "process"}));
  EXPECT_EQ(plugins_after_setup("", "KEY"), V{"process"});
  EXPECT_EQ(plugins_after_setup("  \t\n", "KEY"), V{"process"});
  EXPECT_EQ(plugins_after_setup("\xE3\x80\x80\xC2\xA0", "KEY"), V{"process"});
  EXPECT_EQ(plugins_after_setup("https://x.test/latest.json", ""), V{"process"});
  EXPECT_EQ(plugins_after_setup("https://x.test/latest.json", " \xE2\x80\xA8 "), V{"process"});
}

TEST(SetupTest, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  // The space between the letters must survive.
  EXPECT_EQ(trim_unicode("\xE2\x80\x83 a b\t\xC2\xA0"), "a b");
  EXPECT_EQ(trim_unicode(""), "");
}

}  // namespace
}  // namespace corralix
