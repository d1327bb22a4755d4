/*
 * Tests how settings are matched, parsed and layered: origins against the default patterns, flags
 * with good and bad values, and a file whose values are then overridden by flags. Each test starts
 * from a fresh Settings, so the expectations also rest on the defaults.
 */
#include "settings/settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace corralix::cloud {
namespace {

// The refused localhost cases each break one rule of the port pattern: no colon at all, text after
// the digits, and an empty port.
TEST(Settings, OriginsMatchExactlyOrByAnyPort) {
  Settings s;
  struct Case {
    std::string origin;
    bool allowed;
  } cases[] = {
      {"corralix://localhost", true},
      {"http://localhost:5173", true},
      {"http://127.0.0.1:4173", true},
      {"http://localhost", false},
      {"http://localhost:5173.evil.test", false},
      {"https://evil.test", false},
      {"http://localhost:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_allowed(s, c.origin), c.allowed) << c.origin;
}

TEST(Settings, FlagsOverrideAndSecretsStayOffTheCommandLine) {
  Settings s;
  // --throwaway is not a setting, so it must come back to the caller instead of raising an error.
  auto rest = apply_flags(s, {"--listen", "0.0.0.0:8000", "--max-rows", "50",
                              "--email-confirmation", "on", "--throwaway"});
  EXPECT_EQ(s.listen_host, "0.0.0.0");
  EXPECT_EQ(s.listen_port, 8000);
  EXPECT_EQ(s.max_rows, 50);
  EXPECT_TRUE(s.email_confirmation);
  EXPECT_EQ(rest, std::vector<std::string>{"--throwaway"});
  EXPECT_THROW(apply_flags(s, {"--database-url", "postgres://u:secret@db/x"}), SettingsError);
  EXPECT_THROW(apply_flags(s, {"--database-url", "host=db password=secret"}), SettingsError);
  // A user name alone is no secret, so this URL passes.
  EXPECT_NO_THROW(apply_flags(s, {"--database-url", "postgres://u@db/x"}));
  EXPECT_THROW(apply_flags(s, {"--port", "70000"}), SettingsError);
}

TEST(Settings, TheFairShareOfTheDatabaseAndTheConnectionsComeFromTheFileAndFlags) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char dir[] = "/tmp/corralix-settings-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path file = std::filesystem::path(dir) / "settings.json";
  // The temporary stream closes at the end of the statement, so the text is on file before it is
  // loaded.
  std::ofstream(file) << R"({"db_work_per_caller": 2, "db_queue_seconds": 3,
                            "max_connections": 20000, "backup_jobs": 3})";
  Settings s;
  load_settings_file(s, file);
  EXPECT_EQ(s.db_work_per_caller, 2);
  EXPECT_EQ(s.db_queue_seconds, 3);
  EXPECT_EQ(s.max_connections, 20000);
  EXPECT_EQ(s.backup_jobs, 3);
  apply_flags(s, {"--db-work-per-caller", "6", "--max-connections", "500", "--backup-jobs", "1"});
  EXPECT_EQ(s.db_work_per_caller, 6);
  EXPECT_EQ(s.max_connections, 500);
  EXPECT_EQ(s.backup_jobs, 1);
  // "-1" is a valid integer for stoi; it is parse_count's lower bound that refuses it.
  EXPECT_THROW(apply_flags(s, {"--db-queue-seconds", "-1"}), SettingsError);
  std::ofstream(file) << R"({"db_work_per_caller": "four"})";
  EXPECT_THROW(load_settings_file(s, file), SettingsError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corralix::cloud
