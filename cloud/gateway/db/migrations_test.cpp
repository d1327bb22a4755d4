/*
 * Runs the migration code against temporary databases that already hold the built-in schema. The
 * first tests cover order, single application and rollback, using small migrations from a folder
 * or written inline. The definition tests swap or add definition texts and compare recorded hashes
 * to see what ran. The last tests act as signed-in users through as_user to check row privacy and
 * uniqueness in the built-in tables.
 */
#include "db/migrations.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/connection.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::db {
namespace {

namespace fs = std::filesystem;

// A folder that lives as long as the object and is removed with its contents afterwards, also when
// an assertion returns early from the test.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the six X characters, so the template must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/corralix-migr-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  void write(const std::string& name, const std::string& body) const {
    std::ofstream(path / name) << body;
  }
};

TEST(Migrations, AppliesEachOnceInOrder) {
  testing::TempDatabase database;
  auto conn = database.connect();
  // The template already holds the built-in ones.
  EXPECT_TRUE(apply_migrations(conn.get(), builtin_migrations()).empty());

  TempDir dir;
  // The second file is written first, and its INSERT needs the table the other one creates, so a
  // wrong order would fail in the database.
  dir.write("0002_second.sql", "INSERT INTO trail VALUES ('second');");
  dir.write("0001_first.sql",
            "CREATE TABLE trail (step text); INSERT INTO trail VALUES ('first');");
  const auto read = read_migrations(dir.path);
  EXPECT_EQ(apply_migrations(conn.get(), read),
            (std::vector<std::string>{"0001_first.sql", "0002_second.sql"}));
  // The same list again applies nothing, because both file names are now recorded.
  EXPECT_TRUE(apply_migrations(conn.get(), read).empty());
  auto steps = exec(conn.get(), "SELECT string_agg(step, ',') FROM trail");
  EXPECT_EQ(text(steps.get(), 0, 0), "first,second");
}

TEST(Migrations, FailedMigrationLeavesNothingAndNamesItself) {
  testing::TempDatabase database;
  auto conn = database.connect();
  // The CREATE TABLE succeeds before the SELECT fails, so the test can show that finished work is
  // undone as well.
  std::vector<Migration> bad = {
      {"9001", "9001_bad.sql", "CREATE TABLE half (x int); SELECT nope;"}};
  try {
    apply_migrations(conn.get(), bad);
    FAIL() << "expected an error";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("9001_bad.sql"), std::string::npos);
    // 42703 is PostgreSQL's code for an undefined column; it must survive the rewrapping that adds
    // the file name.
    EXPECT_EQ(e.sqlstate(), "42703");
  }
  auto left = exec(conn.get(), "SELECT to_regclass('public.half') IS NULL");
  EXPECT_EQ(text(left.get(), 0, 0), "t");
  auto recorded = exec(conn.get(),
                       "SELECT count(*) FROM corralix_cloud.schema_migrations "
                       "WHERE name = '9001_bad.sql'");
  EXPECT_EQ(text(recorded.get(), 0, 0), "0");
}

// The built-in definitions with one file's text replaced.
std::vector<Definition> definitions_with(const std::string& name, const std::string& sql) {
  // Works on a copy, so the compiled-in list that other tests read stays as it is.
  auto all = builtin_definitions();
  bool found = false;
  for (auto& d : all)
    if (d.name == name) d.sql = sql, found = true;
  // Reports a name that matches nothing; otherwise a renamed file would leave the list unchanged
  // and the caller testing nothing.
  if (!found) ADD_FAILURE() << "no definition " << name;
  return all;
}

std::string recorded_hash(PGconn* conn, const std::string& name) {
  auto r =
      exec(conn, "SELECT sha256 FROM corralix_cloud.schema_definitions WHERE name = $1", {name});
  // An empty string stands for a definition that is not recorded, so callers that need a real hash
  // must check for it.
  return rows(r.get()) == 1 ? text(r.get(), 0, 0) : "";
}

constexpr const char* kFarmToday = "0100_farm_core/0161_farm_today.sql";

TEST(Definitions, AppliesAFileAgainOnlyWhenItsTextChanges) {
  testing::TempDatabase database;
  auto conn = database.connect();
  // Nothing differs from what the temporary database has recorded, so both lists come back empty.
  auto again = apply_schema(conn.get(), builtin_migrations(), builtin_definitions());
  EXPECT_TRUE(again.migrations.empty());
  EXPECT_TRUE(again.definitions.empty());

  const std::string before = recorded_hash(conn.get(), kFarmToday);
  ASSERT_FALSE(before.empty());
  std::string sql;
  for (const auto& d : builtin_definitions())
    if (d.name == kFarmToday) sql = d.sql;
  // The added statement changes the file's hash and leaves a trace in the catalog, so the test can
  // tell that the text really ran and was not merely recorded.
  const auto changed = definitions_with(
      kFarmToday, sql + "\ncomment on function public.farm_today() is 'Hoy de la instalación.';\n");
  // The result names this one file, which shows that the other definitions, whose hashes still
  // match, were skipped.
  EXPECT_EQ(apply_schema(conn.get(), builtin_migrations(), changed).definitions,
            std::vector<std::string>{kFarmToday});
  EXPECT_NE(recorded_hash(conn.get(), kFarmToday), before);
  auto comment = exec(conn.get(), "SELECT obj_description('public.farm_today()'::regprocedure)");
  EXPECT_EQ(text(comment.get(), 0, 0), "Hoy de la instalación.");
}

// A definition runs just before the first migration its number allows, so that migration may
// use it, and after the migrations below that number, whose tables it may name.
TEST(Definitions, TakeTheirPlaceAmongTheMigrations) {
  testing::TempDatabase database;
  auto conn = database.connect();
  // Leaves a gap at 9002 for the definition: its body reads the table made by 9001, and the
  // default in 9003 calls the function. Before 9001 the runner holds it back, since "9002" is
  // greater than "9001"; before 9003 it is due.
  std::vector<Migration> migrations = {
      {"9001", "9001_stock.sql", "CREATE TABLE stock (n int);"},
      {"9003", "9003_stock_default.sql",
       "ALTER TABLE stock ADD COLUMN m int DEFAULT public.stock_start();"}};
  std::vector<Definition> definitions = {
      {"9002", "9000_test/9002_stock_start.sql",
       "CREATE FUNCTION public.stock_start() RETURNS int LANGUAGE sql "
       "AS $$ SELECT coalesce(max(n), 7) FROM public.stock $$;"}};
  auto applied = apply_schema(conn.get(), migrations, definitions);
  EXPECT_EQ(applied.migrations.size(), 2u);
  EXPECT_EQ(applied.definitions, std::vector<std::string>{"9000_test/9002_stock_start.sql"});
  exec(conn.get(), "INSERT INTO stock (n) VALUES (1)");
  auto m = exec(conn.get(), "SELECT m FROM stock");
  // The default is worked out before the row is stored, so max(n) finds an empty table and
  // coalesce gives 7, although the new row has n = 1.
  EXPECT_EQ(text(m.get(), 0, 0), "7");
}

// A definition that fails stops the start naming its file and the database's message, and
// nothing of that start stays: not the migration before it, not the definitions applied first.
TEST(Definitions, ABrokenFileStopsTheStartAndChangesNothing) {
  struct Case {
    const char* what;
    std::string sql;
    const char* message;
  };
  // The first text fails while it is being applied. The second is accepted with body checks off
  // and fails later in check_bodies, once the new migration has run, so the two cases roll back
  // from different points.
  const std::vector<Case> cases = {
      {"a statement the database refuses",
       "create or replace function public.farm_today() returns date language sql as $$ select "
       "current_date $$; select nope;",
       "nope"},
      {"a body naming what is not there",
       "create or replace function public.farm_today() returns date language sql set "
       "search_path = '' as $$ select max(d) from public.no_such_table $$;",
       "no_such_table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDatabase database;
    auto conn = database.connect();
    auto definitions = definitions_with(kFarmToday, c.sql);
    // A change to an earlier file, which the failure must undo too.
    const std::string first = definitions.front().name;
    // An SQL comment is enough to change the hash, so this definition is queued again although it
    // does the same as before.
    definitions.front().sql += "\n-- changed\n";
    const std::string first_hash = recorded_hash(conn.get(), first);
    auto migrations = builtin_migrations();
    // Gives the start a migration of its own, whose table and record must be gone after the
    // failure.
    migrations.push_back({"9001", "9001_half.sql", "CREATE TABLE half (x int);"});
    try {
      apply_schema(conn.get(), migrations, definitions);
      ADD_FAILURE() << "expected an error";
    } catch (const DbError& e) {
      const std::string what = e.what();
      // The message has to carry both the file name added by failed() and the database's own
      // words.
      EXPECT_NE(what.find(kFarmToday), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
    // Reads the state after the rollback: no table, no migration record, and a farm_today that
    // still answers. In the second case a surviving replacement would raise an error here for its
    // missing table.
    auto left =
        exec(conn.get(),
             "SELECT to_regclass('public.half') IS NULL, (SELECT count(*) FROM "
             "corralix_cloud.schema_migrations WHERE name = '9001_half.sql'), "
             "public.farm_today() = (now() AT TIME ZONE current_setting('TimeZone'))::date");
    EXPECT_EQ(text(left.get(), 0, 0), "t");
    EXPECT_EQ(text(left.get(), 0, 1), "0");
    EXPECT_EQ(text(left.get(), 0, 2), "t");
    // The hash from before the attempt must be back, or the next start would take the changed text
    // for applied.
    EXPECT_EQ(recorded_hash(conn.get(), first), first_hash);
  }
}

TEST(Migrations, RefusesBadFileNames) {
  TempDir dir;
  dir.write("first.sql", "SELECT 1;");
  // The name has no leading digits, so reading stops with an exception and does not skip the file.
  EXPECT_THROW(read_migrations(dir.path), std::runtime_error);
}

// Runs `sql` as an authenticated user with the given id, the way the gateway does.
Result as_user(PGconn* conn, const std::string& user_id, const std::string& sql) {
  // The role and claims are local to a transaction, so it must be open before they are set. If a
  // statement throws, COMMIT is not reached and the caller has to send ROLLBACK before using the
  // connection again.
  exec(conn, "BEGIN");
  exec(conn, "SET LOCAL ROLE authenticated");
  // The final true makes the setting local to the transaction, so one user's claims do not carry
  // over into the next call.
  exec(conn, "SELECT set_config('request.jwt.claims', $1, true)",
       {R"({"sub":")" + user_id + R"(","role":"authenticated"})"});
  auto r = exec(conn, sql);
  exec(conn, "COMMIT");
  return r;
}

TEST(BaseMigration, UserSettingsAreOneRowPerUserAndPrivate) {
  testing::TempDatabase database;
  auto conn = database.connect();
  const std::string a = "00000000-0000-0000-0000-00000000000a";
  const std::string b = "00000000-0000-0000-0000-00000000000b";
  // Added on the plain connection, before any role is set, so that the settings rows below have
  // users to belong to.
  exec(conn.get(), "INSERT INTO auth.users (id, email) VALUES ($1, 'a@x.test'), ($2, 'b@x.test')",
       {a, b});
  // The row carries no user_id: the database fills in the caller.
  as_user(conn.get(), a,
          "INSERT INTO user_settings (hacienda_nombre) VALUES ('A1') "
          "ON CONFLICT (user_id) DO UPDATE SET hacienda_nombre = 'A2'");
  // The same statement again now meets the existing row and takes the conflict branch, turning A1
  // into A2 and adding no second row.
  as_user(conn.get(), a,
          "INSERT INTO user_settings (hacienda_nombre) VALUES ('A1') "
          "ON CONFLICT (user_id) DO UPDATE SET hacienda_nombre = 'A2'");
  as_user(conn.get(), b, "INSERT INTO user_settings (hacienda_nombre) VALUES ('B1')");
  // The query has no WHERE clause and b has a row too, so getting one row back shows that the
  // database does the filtering.
  auto seen = as_user(conn.get(), a, "SELECT user_id, hacienda_nombre FROM user_settings");
  ASSERT_EQ(rows(seen.get()), 1);
  EXPECT_EQ(text(seen.get(), 0, 0), a);
  EXPECT_EQ(text(seen.get(), 0, 1), "A2");
  auto changed =
      as_user(conn.get(), a, "UPDATE user_settings SET hacienda_nombre = 'x' RETURNING 1");
  // The UPDATE names no user either; RETURNING gives one line per changed row, so 1 means that b's
  // row was left alone.
  EXPECT_EQ(rows(changed.get()), 1);
  // User a tries to store a row under b's id, and the database must refuse it.
  EXPECT_THROW(as_user(conn.get(), a, "INSERT INTO user_settings (user_id) VALUES ('" + b + "')"),
               DbError);
  // The refused insert left as_user's transaction open and failed; without this ROLLBACK the
  // statements that follow would be rejected.
  exec(conn.get(), "ROLLBACK");
  exec(conn.get(), "BEGIN");
  exec(conn.get(), "SET LOCAL ROLE anon");
  auto none = exec(conn.get(), "SELECT count(*) FROM user_settings");
  // For anon the settings table can be read but shows no rows, whereas reading auth.users below is
  // an error.
  EXPECT_EQ(text(none.get(), 0, 0), "0");
  // This error ends the usable part of the transaction, so it comes last, with only the ROLLBACK
  // after it.
  EXPECT_THROW(exec(conn.get(), "SELECT count(*) FROM auth.users"), DbError);
  exec(conn.get(), "ROLLBACK");
}

TEST(BaseMigration, FeatureFlagsAreUniquePerUserFarmAndCode) {
  testing::TempDatabase database;
  auto conn = database.connect();
  const std::string a = "00000000-0000-0000-0000-00000000000a";
  const std::string farm = "11111111-1111-1111-1111-111111111111";
  exec(conn.get(), "INSERT INTO auth.users (id, email) VALUES ($1, 'a@x.test')", {a});
  // The farm belongs to a, so the first flag insert below, made as that user, is expected to
  // succeed.
  exec(conn.get(), "INSERT INTO haciendas (id, user_id, nombre) VALUES ($1, $2, 'Finca')",
       {farm, a});
  const std::string insert =
      "INSERT INTO module_feature_flags (hacienda_id, feature_code, enabled) VALUES "
      "('" +
      farm + "', 'genetics.breed_composition', true)";
  as_user(conn.get(), a, insert);
  try {
    // Same user, farm and code as before and no ON CONFLICT clause, so the unique rule itself has
    // to answer.
    as_user(conn.get(), a, insert);
    FAIL() << "expected a unique violation";
  } catch (const DbError& e) {
    // 23505 is PostgreSQL's unique violation; checking the code keeps a refusal for another
    // reason, such as missing rights, from passing the test.
    EXPECT_EQ(e.sqlstate(), "23505");
  }
}

}  // namespace
}  // namespace corralix::cloud::db
