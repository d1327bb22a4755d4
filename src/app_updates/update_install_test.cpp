// Installing: the verified package starts as the installer and the host ends with code 0.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "app_updates/testing/update_fixture.hpp"

// POSIX leaves this declaration to the program; passing it to posix_spawn lets the driver inherit
// CORRALIX_TEST_MARKER.
extern char** environ;

namespace corralix::app_updates::testing {
namespace {

using nlohmann::json;

struct ChildResult {
  int exit_code = -1;
  std::string output;
};

// Runs the driver in its own process, because a successful install ends the host and would take
// the test runner with it. The parent closes its write end before reading, since read reports the
// end only when no write end is left open.
ChildResult run_driver() {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout goes into the pipe; stderr stays that of the test.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(CORRALIX_UPDATE_DRIVER), nullptr};
  EXPECT_EQ(::posix_spawn(&pid, CORRALIX_UPDATE_DRIVER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A driver killed by a signal gives -1, so a crash cannot pass for exit code 0.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class UpdateInstall : public UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    // The process id keeps parallel runs apart, and removing a leftover first means that a marker
    // found later was written during this test.
    marker_ = std::filesystem::temp_directory_path() /
              ("corralix-installed-" + std::to_string(::getpid()));
    std::filesystem::remove(marker_);
    ::setenv("CORRALIX_TEST_MARKER", marker_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove(marker_);
    ::unsetenv("CORRALIX_TEST_MARKER");
    UpdateFixture::TearDown();
  }
  std::filesystem::path marker_;
};

TEST_F(UpdateInstall, TheInstallerStartsAndTheHostExitsWithoutReplying) {
  // The script writes its own path, $0, into the marker, which is how the test finds the package
  // on disk.
  const std::string installer = "#!/bin/sh\necho \"$0\" > \"$CORRALIX_TEST_MARKER\"\n";
  server.serve("/pkg", installer);
  server.serve("/latest.json", manifest("9.0.0", "/pkg", keys.sign(installer)).dump());

  auto child = run_driver();
  EXPECT_EQ(child.exit_code, 0) << child.output;
  EXPECT_NE(child.output.find("check ok {\"status\":\"available\""), std::string::npos)
      << child.output;
  EXPECT_NE(child.output.find("download ok {\"status\":\"ready_to_install\""), std::string::npos);
  // Check and download each print a line with their reply; no line for install shows that the host
  // ended before replying.
  EXPECT_EQ(child.output.find("\ninstall "), std::string::npos) << child.output;

  // The installer runs detached; give it a moment to leave its mark.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker_); ++i) {
    // 200 rounds of 25 ms wait up to five seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  std::string path = read_file(marker_);
  ASSERT_FALSE(path.empty()) << "the installer did not run";
  path.pop_back();  // the line break
  EXPECT_EQ(read_file(path), installer);
  struct stat info {};
  ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &info), 0);
  // The mask keeps the nine permission bits: only the owner may enter the installer's folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST_F(UpdateInstall, AnInstallerThatCannotStartKeepsThePackageAndTheHost) {
  // Neither an ELF header nor a "#!" line, so the kernel refuses to execute it.
  const std::string not_a_program = "\x01\x02 not a program";
  server.serve("/pkg", not_a_program);
  offer_package(not_a_program);
  ASSERT_TRUE(call(app, start_download_app_update).ok);

  // The same error on the second attempt shows that the first failure left the package pending.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto answer = call(app, start_install_app_update);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, json("Could not start the installer: Exec format error").dump());
  }
  EXPECT_FALSE(app.exit_code().has_value());
}

}  // namespace
}  // namespace corralix::app_updates::testing
