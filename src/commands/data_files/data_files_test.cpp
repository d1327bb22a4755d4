/*
 * Exercises the loads, saves and deletes of the data files against real files in a temporary
 * folder. Each test gets its own folder tree and a HostPaths pointing into it, plants files with
 * put() and compares exact bytes with get(), so both the error texts and the written JSON layout
 * are pinned. Together the tests hold the code to a few rules: a missing file reads as empty or as
 * a default, a damaged one is reported and left untouched, and a failed write leaves the old
 * content whole.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/data_files/file_io.hpp"
#include "commands/data_files/list_files.hpp"
#include "commands/data_files/local_override.hpp"
#include "commands/data_files/settings_files.hpp"

namespace corralix::data_files {
namespace {

namespace fs = std::filesystem;

class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("corralix-data-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "a" / "b");
    // The project folder is root/a/b: the first data-folder candidate is root/a/data and the
    // legacy health plan lies in root/data.
    paths_.project_dir = root_ / "a" / "b";
    fs::create_directories(dir());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path dir() const { return root_ / "a" / "data"; }
  // Writes directly, not through the code under test, so that broken or invalid bytes can be
  // planted.
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir() / name, std::ios::binary) << text;
  }
  std::string get(const std::string& name) {
    std::ifstream in(dir() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts dot files too, so a temporary file left by an atomic write would show up.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir()), {}));
  }

  fs::path root_;
  HostPaths paths_;
};

// The initialiser is positional and must follow the field order of Birth; the tests vary only the
// id and the note.
Birth birth(std::string id, std::string note) {
  return Birth{std::move(id), "01/02/2024", "Hembra",        "",          "", "vacuno",
               std::nullopt,  "Sano",       std::move(note), std::nullopt};
}

TEST_F(DataFiles, MissingFilesAreEmptyAndNothingIsCreated) {
  EXPECT_TRUE(load_sales(paths_)->empty());
  EXPECT_TRUE(load_births(paths_)->empty());
  EXPECT_TRUE(load_inventory_movements(paths_)->empty());
  EXPECT_TRUE(load_personnel(paths_)->empty());
  EXPECT_TRUE(load_payroll(paths_)->empty());
  EXPECT_TRUE(load_loans(paths_)->empty());
  EXPECT_TRUE(load_buyers(paths_)->empty());
  EXPECT_TRUE(load_rates_history(paths_)->empty());
  EXPECT_EQ(*load_module_config(paths_), default_module_config());
  EXPECT_TRUE(*is_first_run(paths_));
  EXPECT_EQ(load_feed_config(paths_)->keywords, std::vector<std::string>{"dolar Venezuela"});
  EXPECT_EQ(*load_feed_cache(paths_), records::FeedCache{});
  EXPECT_EQ(json::write_value(*load_potreros(paths_), json::Layout::Compact),
            R"({"asignaciones":[],"historial":[],"potreros":[]})");
  // Deleting from a plan that does not exist succeeds without writing one; the entry count below
  // would show a new file.
  EXPECT_TRUE(delete_treatment(paths_, "x"));
  EXPECT_EQ(entries(), 0u);
}

// Covers the saves and deletes as well as the loads: they read the file first, so a damaged one
// stops them before anything is overwritten.
TEST_F(DataFiles, UnreadableOrUnparsableFilesAreReportedAndLeftAlone) {
  const std::string broken = "{\"births\":[{\"id\":\"a\"}]}";
  put("inventario_nacimientos.json", broken);
  // Column 21 is the brace that closes the birth object, the point where the absence of `date`
  // becomes certain.
  std::string parse = "Failed to parse births JSON: missing field `date` at line 1 column 21";
  EXPECT_EQ(load_births(paths_).error(), parse);
  EXPECT_EQ(save_birth(paths_, birth("a", "")).error(), parse);
  EXPECT_EQ(delete_birth(paths_, "a").error(), parse);
  EXPECT_EQ(get("inventario_nacimientos.json"), broken);

  // A file that exists but is empty is a parse error, unlike a missing file, which reads as no
  // entries.
  put("personal.json", "");
  EXPECT_EQ(load_personnel(paths_).error(),
            "Failed to parse personnel JSON: EOF while parsing a value at line 1 column 0");
  // The byte 0xFF never occurs in UTF-8, so this fails while reading, before the JSON parser sees
  // it.
  put("nomina_pagos.json", "{\"payments\":[\"\xff\"]}");
  EXPECT_EQ(load_payroll(paths_).error(),
            "Failed to read payroll file: stream did not contain valid UTF-8");
  // A folder in the file's place can be opened for reading, but read then fails with EISDIR, error
  // 21.
  fs::create_directories(dir() / "nomina_prestamos.json");
  EXPECT_EQ(load_loans(paths_).error(), "Failed to read loans file: Is a directory (os error 21)");

  put("compradores_db.json", "[]");
  records::Buyer buyer;
  EXPECT_EQ(
      add_buyer(paths_, "Ana", buyer).error(),
      "Failed to parse buyers JSON: invalid type: sequence, expected a map at line 1 column 0");
  EXPECT_EQ(get("compradores_db.json"), "[]");

  // The entry lacks `euro_bcv`; one incomplete day makes the whole history unreadable, and column
  // 39 is that day's closing brace.
  put("historial_tasas.json", R"({"2024-01-01":{"bcv":1,"p2p":2,"cop":3}})");
  EXPECT_EQ(save_rates(paths_, {1, 2, 3, 4}).error(),
            "Failed to parse rates history: missing field `euro_bcv` at line 1 column 39");
  EXPECT_EQ(get("historial_tasas.json"), R"({"2024-01-01":{"bcv":1,"p2p":2,"cop":3}})");

  // A damaged health plan is reported rather than read as an empty plan.
  put("plan_sanitario.json", "{\"tratamientos\":5}");
  EXPECT_EQ(load_treatments(paths_).error(),
            "invalid type: integer `5`, expected a sequence at line 1 column 17");
  EXPECT_FALSE(save_treatment(paths_, {}));
  EXPECT_EQ(get("plan_sanitario.json"), "{\"tratamientos\":5}");
}

TEST_F(DataFiles, UpsertReplacesTheFirstEqualIdAndDeleteRemovesAll) {
  // Two entries share the id "a", which tells replacing the first match apart from replacing every
  // match.
  put("inventario_nacimientos.json",
      records::to_pretty(records::BirthsDB{{birth("a", "1"), birth("b", "2"), birth("a", "3")}}));
  ASSERT_TRUE(save_birth(paths_, birth("a", "new")));
  ASSERT_TRUE(save_birth(paths_, birth("A", "other case")));
  auto births = *load_births(paths_);
  // Three entries plus "A", which is appended because ids compare with case; saving "a" replaced
  // an entry and added none.
  ASSERT_EQ(births.size(), 4u);
  EXPECT_EQ(births[0].observation, "new");
  EXPECT_EQ(births[2].observation, "3");
  EXPECT_EQ(births[3].id, "A");
  ASSERT_TRUE(delete_birth(paths_, "a"));
  births = *load_births(paths_);
  // Delete took both remaining "a" entries, the new one and the old duplicate.
  ASSERT_EQ(births.size(), 2u);
  EXPECT_EQ(births[0].id, "b");
  EXPECT_EQ(births[1].id, "A");

  // Deleting from a missing loans file does create it, with an empty list.
  ASSERT_TRUE(delete_loan(paths_, "nothing"));
  EXPECT_EQ(get("nomina_prestamos.json"), "{\n  \"loans\": []\n}");
  ASSERT_TRUE(save_sales(paths_, {}));
  EXPECT_EQ(get("ventas_leche.json"), "{\n  \"ventas\": []\n}");
}

#ifdef CORRALIX_TEST_SEAMS
// Built only with the test seams, since it needs write_all to stop part-way.
TEST_F(DataFiles, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  records::Personnel before{"e1", "Ana", "V1", "Ordeño", "01/01/2024", std::nullopt, 1, 1,
                            1,    1,     1,    1};
  ASSERT_TRUE(save_personnel(paths_, before));
  std::string old = get("personal.json");
  // Ten bytes reach the temporary file, then the write reports EIO; the rename never happens.
  test_seams::fail_writes_after(10);
  auto failed = save_personnel(paths_, records::Personnel{"e2"});
  // The limit is global to the process, so it must be lifted before any later write.
  test_seams::fail_writes_after(std::nullopt);
  EXPECT_EQ(failed.error(), "Failed to write personnel file: Input/output error (os error 5)");
  EXPECT_EQ(get("personal.json"), old);
  EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}
#endif

TEST_F(DataFiles, TheDataFolderIsTheFirstCandidateOnlyWhenSomethingIsThere) {
  EXPECT_EQ(data_dir(paths_), dir());
  fs::remove_all(dir());
  EXPECT_NE(data_dir(paths_), dir());  // next to the executable
  // A plain file in the folder's place still selects this candidate: existence counts, not the
  // type.
  std::ofstream(dir()) << "a file";
  EXPECT_EQ(data_dir(paths_), dir());
  // Nothing can exist below a plain file, so the load sees a missing file, while the save has to
  // report the failure.
  EXPECT_TRUE(load_sales(paths_)->empty());
  EXPECT_EQ(save_sales(paths_, {}).error(),
            "Failed to write sales file: Not a directory (os error 20)");
  HostPaths only(paths_);
  // The override wins over the candidates, and the save creates its missing parent folders.
  only.data_dir_override = root_ / "elsewhere" / "data";
  ASSERT_TRUE(save_module_config(only, default_module_config()));
  EXPECT_TRUE(fs::is_regular_file(root_ / "elsewhere" / "data" / "module_config.json"));
}

TEST_F(DataFiles, LoadTreatmentsCopiesTheLegacyPlanOnce) {
  fs::create_directories(root_ / "data");
  std::string legacy = records::to_pretty(records::HealthPlan{{records::Treatment{"t1"}}});
  std::ofstream(root_ / "data" / "plan_sanitario.json") << legacy;
  ::testing::internal::CaptureStdout();
  auto plan = load_treatments(paths_);
  std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->tratamientos.at(0).id, "t1");
  // The printed progress is compared in full, so changing a message in load_treatments breaks this
  // test.
  EXPECT_EQ(out, "Loading treatments from: " + (dir() / "plan_sanitario.json").string() +
                     "\nFile not found in new path. Checking legacy...\nLegacy path candidate: " +
                     (root_ / "data" / "plan_sanitario.json").string() +
                     "\nLegacy file found! Migrating...\nMigration successful!\n");
  EXPECT_EQ(get("plan_sanitario.json"), legacy);
  // The legacy plan is copied, not moved.
  EXPECT_TRUE(fs::exists(root_ / "data" / "plan_sanitario.json"));
}

TEST_F(DataFiles, SettingsFilesRoundTrip) {
  records::Buyer b{{{"USD Tasa BCV", 0, 100}}, {}};
  ASSERT_TRUE(add_buyer(paths_, "Ana", b));
  // Buyer names compare with case, so "ana" is a second buyer, while the next call replaces "Ana".
  // Three adds leave two entries.
  ASSERT_TRUE(add_buyer(paths_, "ana", records::Buyer{}));
  ASSERT_TRUE(add_buyer(paths_, "Ana", records::Buyer{}));
  EXPECT_EQ(load_buyers(paths_)->size(), 2u);
  EXPECT_EQ(load_buyers(paths_)->at("Ana"), records::Buyer{});
  ASSERT_TRUE(delete_buyer(paths_, "ana"));
  // Deleting an unknown buyer counts as success.
  ASSERT_TRUE(delete_buyer(paths_, "nobody"));
  EXPECT_EQ(get("compradores_db.json"),
            "{\n  \"Ana\": {\n    \"vaca\": [],\n    \"bufala\": []\n  }\n}");

  auto doc = json::parse_json(R"({"z":1,"a":[null,1.5,"x"]})");
  ASSERT_TRUE(save_potreros(paths_, *doc.value));
  // Object keys come out sorted: "z" was given first and is written last.
  EXPECT_EQ(get("potreros.json"),
            "{\n  \"a\": [\n    null,\n    1.5,\n    \"x\"\n  ],\n  \"z\": 1\n}");
  // Any JSON value is accepted here, null included, and a stored null is not turned into the
  // default document.
  ASSERT_TRUE(save_potreros(paths_, json::JsonValue()));
  EXPECT_TRUE(load_potreros(paths_)->is_null());

  ASSERT_TRUE(save_rates(paths_, {1, 2, 3, 4}));
  ASSERT_TRUE(save_rates(paths_, {5, 6, 7, 8}));
  auto history = *load_rates_history(paths_);
  // Rates are kept under the current date, so a second save on the same day replaces the first.
  // The key has ten characters, as in "2024-01-01".
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.begin()->second, (records::Rates{5, 6, 7, 8}));
  EXPECT_EQ(history.begin()->first.size(), 10u);

  // The unknown member "extra" is ignored, whereas a missing `app_version` below is an error.
  put("module_config.json",
      R"({"first_run_complete":true,"enabled_modules":[],"app_version":"x","extra":1})");
  EXPECT_FALSE(*is_first_run(paths_));
  put("module_config.json", R"({"first_run_complete":true,"enabled_modules":[]})");
  EXPECT_EQ(is_first_run(paths_).error(),
            "Failed to parse module config: missing field `app_version` at line 1 column 48");
  put("feed_cache.json",
      R"({"items":[{"id":"a","author":"b","content":"c","timestamp":"d"}],"last_fetch":""})");
  EXPECT_EQ(load_feed_cache(paths_).error(),
            "Failed to parse feed cache: missing field `source` at line 1 column 63");
}

TEST_F(DataFiles, OverrideWritesTheSevenFilesTheLoadsRead) {
  LocalData data;
  // Both sales carry the id "s1" and both must survive: the override stores the list as given,
  // without merging equal ids.
  data.sales = {records::Sale{std::string("s1")}, records::Sale{std::string("s1")}};
  data.births = {birth("b1", "")};
  ::testing::internal::CaptureStdout();
  auto reply = override_local_data(paths_, data);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Overriding local data with 2 sales, 0 personnel, 0 treatments...\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, "Local cache updated successfully");
  EXPECT_EQ(load_sales(paths_)->size(), 2u);
  EXPECT_EQ(load_births(paths_)->size(), 1u);
  EXPECT_FALSE(fs::exists(dir() / "ventas_db.json"));
  // The lists left empty get their files too, so old content cannot linger beside the new data.
  EXPECT_EQ(entries(), 7u);
  ::testing::internal::CaptureStdout();
  // The override wrote an empty plan, so the load finds a file and does not go looking for the
  // legacy one.
  EXPECT_TRUE(load_treatments(paths_)->tratamientos.empty());
  EXPECT_EQ(::testing::internal::GetCapturedStdout().find("legacy"), std::string::npos);
}

}  // namespace
}  // namespace corralix::data_files
