// Farms made before farms had a time zone take the installation's: the database's own TimeZone
// setting, which the migration that adds the column checks is a zone name the farm can keep.
// Each case migrates a fresh, empty database up to that migration, makes a farm, then the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "as_user.hpp"
#include "db/connection.hpp"
#include "db/migrations.hpp"
#include "empty_database.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud {
namespace {

using schema_tests::kAna;

constexpr const char* kColumnMigration = "0160";

using schema_tests::EmptyDatabase;

std::vector<db::Migration> before_the_column() {
  std::vector<db::Migration> older;
  for (const auto& m : db::builtin_migrations())
    if (m.version < kColumnMigration) older.push_back(m);
  return older;
}

// The definitions those migrations may use.
std::vector<db::Definition> definitions_before_the_column() {
  std::vector<db::Definition> older;
  for (const auto& d : db::builtin_definitions())
    if (d.before <= kColumnMigration) older.push_back(d);
  return older;
}

// Migrates up to the column, makes Ana's farm in a session whose zone is `zone`, then the rest.
db::Connection farm_then_migrate(const EmptyDatabase& database, const std::string& zone) {
  auto conn = database.connect();
  db::apply_schema(conn.get(), before_the_column(), definitions_before_the_column());
  db::exec(conn.get(), "SELECT set_config('TimeZone', $1, false)", {zone});
  schema_tests::add_two_users(conn.get());
  db::exec(conn.get(), "INSERT INTO public.haciendas (user_id, nombre) VALUES ($1, 'Vieja')",
           {kAna});
  db::apply_schema(conn.get(), db::builtin_migrations(), db::builtin_definitions());
  return conn;
}

TEST(FarmTimeZoneMigration, FillsFarmsMadeBeforeItWithTheInstallationsZone) {
  EmptyDatabase database;
  auto conn = farm_then_migrate(database, "America/Caracas");
  auto old = db::exec(conn.get(), "SELECT time_zone FROM public.haciendas WHERE nombre = 'Vieja'");
  EXPECT_EQ(db::text(old.get(), 0, 0), "America/Caracas");
  // A farm made later without a zone takes the same one; the farm's today is reckoned in it.
  const std::string farm =
      schema_tests::run_as(conn.get(), kAna, "SELECT public.create_hacienda_with_check('Nueva')");
  EXPECT_EQ(schema_tests::run_as(conn.get(), kAna,
                                 "SELECT time_zone || '|' || (public.farm_today(id) = "
                                 "(now() AT TIME ZONE 'America/Caracas')::date) FROM "
                                 "public.haciendas WHERE id = $1",
                                 {farm}),
            "America/Caracas|true");
}

TEST(FarmTimeZoneMigration, RefusesAnInstallationZoneThatIsNoNameAndLeavesNothingHalfDone) {
  EmptyDatabase database;
  try {
    farm_then_migrate(database, "<-03>+3");
    FAIL() << "expected the migration to refuse the zone";
  } catch (const db::DbError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("0160_farm_time_zone.sql"), std::string::npos) << what;
    EXPECT_NE(what.find("no es un nombre de zona"), std::string::npos) << what;
  }
  auto conn = database.connect();
  auto column = db::exec(conn.get(),
                         "SELECT count(*) FROM information_schema.columns WHERE table_name = "
                         "'haciendas' AND column_name = 'time_zone'");
  EXPECT_EQ(db::text(column.get(), 0, 0), "0");
}

// The clock tests fix is theirs alone: a release reads the time and keeps no table for it, even
// where an older version had made one.
TEST(FarmTimeZoneMigration, AReleaseReckonsFarmDaysFromTheClockAlone) {
  EmptyDatabase database;
  auto conn = farm_then_migrate(database, "America/Caracas");
  auto seams = db::exec(conn.get(),
                        "SELECT (to_regclass('public.farm_day_clock') IS NULL)::text || '|' || "
                        "(SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                        "p.pronamespace WHERE n.nspname = 'public' AND (p.proname LIKE 'conf\\_%' "
                        "OR p.prosrc LIKE '%farm_day_clock%'))::text");
  EXPECT_EQ(db::text(seams.get(), 0, 0), "true|0");
}

}  // namespace
}  // namespace corralix::cloud
