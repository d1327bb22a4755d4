/*
 * Checks read_dxf_file on real files created in a temporary directory that lasts for one test. The
 * fixture keeps a set of picked paths: read() adds the path before calling, so the pick check
 * passes and the reply depends on the other checks, while a direct call with picked() leaves an
 * unlisted path refused.
 */
#include "commands/dxf_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace corralix::commands {
namespace {

namespace fs = std::filesystem;

class DxfFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corralix-dxf-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned; binary mode keeps \r\n as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  Result<std::string> read(const std::string& path) {
    picks_.insert(path);
    return read_dxf_file(path, picked());
  }
  // The returned function captures this, so it must not outlive the fixture.
  std::function<bool(std::string_view)> picked() {
    return [this](std::string_view p) { return picks_.count(std::string(p)) > 0; };
  }

  fs::path dir_;
  std::set<std::string> picks_;
};

TEST_F(DxfFile, AcceptsDxfInAnyCaseAndRepliesTheTextUnchanged) {
  std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\nñ\n";
  EXPECT_EQ(*read(file("PLANO.DXF", text)), text);
  EXPECT_EQ(*read(file("empty.dxf", "")), "");
  EXPECT_EQ(*read(file("m.Dxf", "x")), "x");
}

TEST_F(DxfFile, RefusesWhatIsNotAPickedRegularDxfFile) {
  fs::create_directories(dir_ / "x.dxf");
  file("plan.txt", "text");
  // The link resolves to plan.txt before the extension is looked at, so the expected error is
  // about the extension.
  fs::create_symlink(dir_ / "plan.txt", dir_ / "plan.dxf");
  ::mkfifo((dir_ / "pipe.dxf").c_str(), 0600);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {file("plan.dxf.txt", "x"), "Only .dxf files are allowed"},
      {file("plan.dxf2", "x"), "Only .dxf files are allowed"},
      {file("plan", "x"), "Only .dxf files are allowed"},
      {file(".dxf", "x"), "Only .dxf files are allowed"},
      {(dir_ / "x.dxf").string(), "DXF path is not a regular file"},
      {(dir_ / "pipe.dxf").string(), "DXF path is not a regular file"},
      {"/dev/null", "DXF path is not a regular file"},
      {(dir_ / "plan.dxf").string(), "Only .dxf files are allowed"},
      {(dir_ / "missing.dxf").string(), "Invalid DXF path: No such file or directory (os error 2)"},
      {file("latin1.dxf", "capa \xf1"),
       "Failed to read DXF file: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.path).error(), c.error) << c.path;

  // Valid in all but the pick, so the error can come from that check alone.
  std::string never_picked = file("other.dxf", "0\nEOF\n");
  EXPECT_EQ(read_dxf_file(never_picked, picked()).error(),
            "DXF path was not picked in the open dialog in this session");
  // An empty function must give a failed result, not a std::bad_function_call.
  EXPECT_FALSE(read_dxf_file(never_picked, nullptr));
}

}  // namespace
}  // namespace corralix::commands
