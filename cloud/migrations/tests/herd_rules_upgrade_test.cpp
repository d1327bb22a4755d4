// A farm whose rows break the herd's later rules (a calf of a cow dead before it, a cow in two
// open lactations, half a head, an owner at -6) upgrades without stopping: its rows stay as they
// were, a constraint or index they break is left out, the owner's check names each row, and the
// rules refuse new writes all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "as_user.hpp"
#include "db/connection.hpp"
#include "db/migrations.hpp"
#include "empty_database.hpp"

namespace corralix::cloud {
namespace {

using schema_tests::kAna;

// The migrations held back for the first half of the test. The upgrade must later apply exactly
// these three, so a change here also changes the count expected there.
bool herd_rule_migration(const db::Migration& m) {
  return m.version == "0395" || m.version == "0895" || m.version == "0995";
}

// Copies the built-in migrations in their own order, minus the three above, to build the database
// as it stood without those rules.
std::vector<db::Migration> without_the_herd_rules() {
  std::vector<db::Migration> older;
  for (const auto& m : db::builtin_migrations())
    if (!herd_rule_migration(m)) older.push_back(m);
  return older;
}

// First column of the first row as text, or an empty string when there is no row. A NULL is
// expected as an empty string too, which the index check below relies on.
std::string one(PGconn* conn, const std::string& sql) {
  auto r = db::exec(conn, sql);
  return db::rows(r.get()) > 0 ? db::text(r.get(), 0, 0) : std::string();
}

// Builds the schema without the rules, stores rows that break them, then upgrades. Those rows go
// in with session_replication_role set to replica, which keeps ordinary triggers and foreign key
// checks from firing; it is back at origin before the upgrade, so the later inserts meet the
// triggers as usual.
TEST(HerdRulesUpgrade, KeepsAndNamesOlderRowsThatBreakTheRules) {
  schema_tests::EmptyDatabase database;
  auto conn = database.connect();
  db::apply_schema(conn.get(), without_the_herd_rules(), db::builtin_definitions());
  // Has to come after the schema and before the rows, which name Ana's id as their owner.
  schema_tests::add_two_users(conn.get());
  // Written as an older version wrote them, with no rule to stop them.
  db::exec_script(conn.get(), R"sql(
    set session_replication_role = replica;
    insert into public.haciendas (id, user_id, nombre)
      values ('00000000-0000-4000-8000-0000000000f1', '00000000-0000-4000-8000-00000000000a', 'Vieja');
    insert into public.animals (id, user_id, hacienda_id, code, sex, birth_date, status, exit_date)
      values ('00000000-0000-4000-8000-0000000000a1', '00000000-0000-4000-8000-00000000000a',
              '00000000-0000-4000-8000-0000000000f1', 'M-1', 'hembra', '2020-01-01', 'muerto', '2026-03-01'),
             ('00000000-0000-4000-8000-0000000000a2', '00000000-0000-4000-8000-00000000000a',
              '00000000-0000-4000-8000-0000000000f1', 'M-2', 'hembra', '2020-01-01', 'activo', null);
    insert into public.births (user_id, hacienda_id, date, child_code, mother_animal_id)
      values ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-0000000000f1',
              '2026-04-01', 'POSTUMA', '00000000-0000-4000-8000-0000000000a1');
    insert into public.milk_lactation_periods (user_id, hacienda_id, animal_id, calving_date)
      values ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-0000000000f1',
              '00000000-0000-4000-8000-0000000000a2', '2026-01-01'),
             ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-0000000000f1',
              '00000000-0000-4000-8000-0000000000a2', '2026-03-01');
    insert into public.inventory_movements (user_id, hacienda_id, date, quantity, lote, owner, action, animal_type)
      values ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-0000000000f1',
              '2026-03-01', 2.5, 'Viejo', 'Terval', 'Entrada', 'Vaca'),
             ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-0000000000f1',
              '2026-03-02', 6, 'Sabana', 'Terval', 'Salida', 'Vaca');
    set session_replication_role = origin;
  )sql");
  // Births, lactation periods and the sum of heads in one string. The sum would also reveal an
  // upgrade that rounded a quantity: 2.5 + 6 gives 8.5.
  const std::string counts =
      "select (select count(*) from public.births) || '|' || "
      "(select count(*) from public.milk_lactation_periods) || '|' || "
      "(select sum(quantity) from public.inventory_movements)";
  // Confirms the starting point, so that the same comparison after the upgrade means something.
  EXPECT_EQ(one(conn.get(), counts), "1|2|8.5");

  const auto applied =
      db::apply_schema(conn.get(), db::builtin_migrations(), db::builtin_definitions());
  // Only the migrations held back were still to be run; those applied in the first round are not
  // repeated.
  EXPECT_EQ(applied.migrations.size(), 3u);
  EXPECT_EQ(one(conn.get(), counts), "1|2|8.5");
  // The stored movement of 2.5 heads breaks this check, so the constraint must be absent while the
  // upgrade itself succeeds.
  EXPECT_EQ(one(conn.get(),
                "select count(*) from pg_constraint where conname = "
                "'inventory_movements_whole_heads_check'"),
            "0");
  // M-2 has two open periods, so this index could not be built. to_regclass gives NULL for a name
  // that does not exist, instead of raising an error.
  EXPECT_EQ(one(conn.get(), "select to_regclass('public.milk_lactation_periods_one_active')"), "");

  // One entry per rule and table, sorted so that the string is stable. R4 is the calf born on
  // 2026-04-01 to M-1, who died on 2026-03-01; R6 is the pair of open periods of M-2; the other
  // three come from the two inventory movements.
  EXPECT_EQ(schema_tests::run_as(
                conn.get(), kAna,
                "select string_agg(rule || ' ' || table_name, ', ' order by rule, table_name) "
                "from public.farm_rule_breaks('00000000-0000-4000-8000-0000000000f1')"),
            "R4 births, R6 milk_lactation_periods, R7 inventory_movements, "
            "R8 inventory_movements, R9 inventory_movements");
  // A third open period for M-2. The answer is 23514 and not the 23505 of a unique index, since
  // that index is not there: something else enforces the rule on new rows.
  EXPECT_EQ(schema_tests::sqlstate_as(
                conn.get(), kAna,
                "insert into public.milk_lactation_periods (hacienda_id, animal_id, calving_date) "
                "values ('00000000-0000-4000-8000-0000000000f1', "
                "'00000000-0000-4000-8000-0000000000a2', '2026-06-01')"),
            "23514");
  // Half heads are refused in new movements as well, although the check constraint was left out
  // above.
  EXPECT_EQ(schema_tests::sqlstate_as(
                conn.get(), kAna,
                "insert into public.inventory_movements (hacienda_id, quantity, lote, action) "
                "values ('00000000-0000-4000-8000-0000000000f1', 1.5, 'Viejo', 'Entrada')"),
            "23514");
}

}  // namespace
}  // namespace corralix::cloud
