#include "lib/invoke_handler.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <vector>

#include "commands/data_files/host_paths.hpp"
#include "commands/json/number_text.hpp"

namespace corralix {
namespace {

namespace fs = std::filesystem;

class FakeApp : public shell::AppHandle {
 public:
  explicit FakeApp(data_files::HostPaths paths) {
    state_.manage(std::make_shared<data_files::HostPaths>(std::move(paths)));
  }
  void emit(std::string_view, std::string) override {}
  void exit(int) override {}
  void restart() override {}
  const shell::ManagedState& state() const override { return state_; }

 private:
  shell::ManagedState state_;
};

struct Answer {
  bool handled = false;
  bool answered = false;
  bool ok = false;
  std::string json;
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corralix-dispatch-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    paths_.project_dir = dir_ / "project" / "src";
    paths_.data_dir_override = dir_ / "data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  Answer call(const std::string& name, const std::string& args = "{}",
              shell::InvokeBody::Kind kind = shell::InvokeBody::Kind::Json) {
    Answer answer;
    auto reply = std::make_shared<shell::Reply>([&](bool ok, std::string json) {
      answer.answered = true;
      answer.ok = ok;
      answer.json = std::move(json);
    });
    shell::CommandRequest request{name, shell::InvokeBody{kind, args}, reply};
    FakeApp app(paths_);
    answer.handled = invoke_handler(app, request);
    return answer;
  }
  std::string ok(const std::string& name, const std::string& args = "{}") {
    Answer a = call(name, args);
    EXPECT_TRUE(a.handled && a.answered && a.ok) << name << " -> " << a.json;
    return a.json;
  }
  std::string err(const std::string& name, const std::string& args = "{}",
                  shell::InvokeBody::Kind kind = shell::InvokeBody::Kind::Json) {
    Answer a = call(name, args, kind);
    EXPECT_TRUE(a.handled && a.answered && !a.ok) << name << " -> " << a.json;
    return a.json;
  }
  bool data_written() const { return fs::exists(dir_ / "data"); }

  fs::path dir_;
  data_files::HostPaths paths_;
};

constexpr const char* kRates = R"({"rates":{"bcv":36.5,"p2p":40,"cop":4000,"euro_bcv":39.5}})";

TEST_F(Dispatch, NamesMatchExactly) {
  for (const char* name : {"Save_rates", "save_rates ", " save_rates", "plugin:save_rates",
                           "xsave_rates", "save_rate", ""}) {
    Answer a = call(name, kRates);
    EXPECT_FALSE(a.handled) << name;
    EXPECT_FALSE(a.answered) << name;
  }
  EXPECT_FALSE(data_written());
  EXPECT_EQ(ok("save_rates", kRates), "null");
}

TEST_F(Dispatch, ArgumentErrorsNameTheKeyAndTheCommand) {
  struct Case {
    const char* command;
    std::string args;
    const char* error;
  } cases[] = {
      {"save_rates", "{}",
       "invalid args `rates` for command `save_rates`: command save_rates missing required key "
       "rates"},
      {"save_rates", R"({"Rates":{}})",
       "invalid args `rates` for command `save_rates`: command save_rates missing required key "
       "rates"},
      {"save_rates", "[1]",
       "invalid args `rates` for command `save_rates`: command save_rates missing required key "
       "rates"},
      {"save_rates", R"({"rates":null})",
       "invalid args `rates` for command `save_rates`: invalid type: null, expected struct Rates"},
      {"save_rates", R"({"rates":{"bcv":1,"p2p":1,"cop":1}})",
       "invalid args `rates` for command `save_rates`: missing field `euro_bcv`"},
      {"save_rates", R"({"rates":[1,2,3]})",
       "invalid args `rates` for command `save_rates`: invalid length 3, expected struct Rates "
       "with 4 elements"},
      {"delete_loan", R"({"id":5})",
       "invalid args `id` for command `delete_loan`: invalid type: integer `5`, expected a string"},
      {"save_sales", R"({"sales":{}})",
       "invalid args `sales` for command `save_sales`: invalid type: map, expected a sequence"},
      {"save_buyers", R"({"buyers":[]})",
       "invalid args `buyers` for command `save_buyers`: invalid type: sequence, expected a map"},
      {"add_buyer", R"({"buyer":5})",
       "invalid args `name` for command `add_buyer`: command add_buyer missing required key name"},
  };
  for (const auto& c : cases) {
    std::string expected;
    json::append_quoted(expected, c.error);
    EXPECT_EQ(err(c.command, c.args), expected) << c.command << " " << c.args;
  }
  std::string bytes;
  json::append_quoted(bytes,
                      "invalid args `rates` for command `save_rates`: command save_rates expected "
                      "a value for key rates but the IPC call used a bytes payload");
  EXPECT_EQ(err("save_rates", "\x01\x02", shell::InvokeBody::Kind::Raw), bytes);
  EXPECT_FALSE(data_written());
}

TEST_F(Dispatch, AFailedArgumentStopsTheCallBeforeAnythingIsWritten) {
  std::string args = R"({"sales":[],"personnel":[],"treatments":{},"inventory":[],"births":[],)"
                     R"("payroll":[],"loans":[]})";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(err("override_local_data", args),
            "\"invalid args `treatments` for command `override_local_data`: invalid type: map, "
            "expected a sequence\"");
  args = R"({"sales":[],"personnel":[],"treatments":[],"inventory":[],"births":[],"payroll":[]})";
  EXPECT_EQ(err("override_local_data", args),
            "\"invalid args `loans` for command `override_local_data`: command "
            "override_local_data missing required key loans\"");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(data_written());
}

TEST_F(Dispatch, RepliesKeepTheirForms) {
  EXPECT_EQ(ok("is_first_run"), "true");
  EXPECT_EQ(ok("load_sales", "{\"unrelated\":[1,2],\"x\":null}"), "[]");
  Answer raw = call("load_sales", "\xff", shell::InvokeBody::Kind::Raw);
  EXPECT_TRUE(raw.ok);
  EXPECT_EQ(raw.json, "[]");
  EXPECT_EQ(ok("save_rates", R"({"rates":[1,2,3,4]})"), "null");
  EXPECT_EQ(ok("save_birth", R"({"birth":["b1","d","s","m","f","t",35,"Sano","",null]})"), "null");
  EXPECT_EQ(ok("load_births"),
            R"([{"id":"b1","date":"d","sex":"s","mother_id":"m","father_id":"f",)"
            R"("animal_type":"t","weight":35.0,"condition":"Sano","observation":"",)"
            R"("photo_path":null}])");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ok("load_treatments"), R"({"tratamientos":[]})");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(ok("save_potreros", R"({"data":null})"), "null");
  EXPECT_EQ(ok("load_potreros"), "null");
  EXPECT_EQ(
      ok("add_buyer", R"({"name":"Ana","buyer":{"vaca":[],"bufala":[["USD Efectivo",1,100]]}})"),
      "null");
  EXPECT_EQ(
      ok("load_buyers"),
      R"({"Ana":{"vaca":[],"bufala":[{"tipo":"USD Efectivo","precio":1.0,"porcentaje":100.0}]}})");
  std::string history = ok("load_rates_history");
  EXPECT_EQ(history.substr(12), R"(":{"bcv":1.0,"p2p":2.0,"cop":3.0,"euro_bcv":4.0}})");
  EXPECT_EQ(ok("get_runtime_info", "\x01"), call("get_runtime_info").json);

  fs::create_directories(dir_ / "plan.txt");
  std::ofstream(dir_ / "plan.txt" / "a.txt") << "x";
  EXPECT_EQ(err("read_dxf_file", "{\"path\":\"" + (dir_ / "plan.txt" / "a.txt").string() + "\"}"),
            "\"Only .dxf files are allowed\"");
  std::ofstream(dir_ / "data" / "nomina_prestamos.json") << "{\"loans\":[";
  EXPECT_EQ(err("load_loans"),
            "\"Failed to parse loans JSON: EOF while parsing a list at line 1 column 10\"");
}

TEST_F(Dispatch, UpdateCommandsAreHandedTheirReply) {
  // They answer later, from the update runtime: the application and the answer must outlive the
  // call, so this waits for each. No endpoints: the check goes nowhere.
  ::setenv("CORRALIX_TEST_UPDATER_ENDPOINTS", "", 1);
  FakeApp app(paths_);
  std::vector<std::string> answers;
  for (const char* name : {"check_for_app_update", "download_app_update", "install_app_update"}) {
    auto promise = std::make_shared<std::promise<std::string>>();
    auto answered = promise->get_future();
    auto reply = std::make_shared<shell::Reply>([promise](bool ok, std::string json) {
      promise->set_value((ok ? "ok " : "error ") + json);
    });
    shell::CommandRequest request{
        name, shell::InvokeBody{shell::InvokeBody::Kind::Json, "not json at all"}, reply};
    EXPECT_TRUE(invoke_handler(app, request)) << name;
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready) << name;
    answers.push_back(answered.get());
  }
  ::unsetenv("CORRALIX_TEST_UPDATER_ENDPOINTS");
  EXPECT_EQ(answers[1], R"(error "No hay actualizacion pendiente para descargar")");
  EXPECT_EQ(answers[2], R"(error "No hay actualizacion lista para instalar")");
}

}  // namespace
}  // namespace corralix
