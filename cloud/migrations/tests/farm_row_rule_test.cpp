// The farm row rule that public.apply_farm_row_rule gives a table, beside the same four policies
// written out by hand: the same expressions, and the same rows for the owner and a stranger.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "as_user.hpp"
#include "db/connection.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud {
namespace {

using db::DbError;
using db::Params;

using schema_tests::kAna;
using schema_tests::kBeto;

// Two tables of the same shape: one ruled by the procedure, one by the policies farm tables used
// to write out.
constexpr const char* kProbeTables = R"sql(
create table public.probe_ruled (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  hacienda_id uuid references public.haciendas (id) on delete cascade,
  note text not null
);
create table public.probe_by_hand (like public.probe_ruled including all);
grant select, insert, update, delete on public.probe_ruled, public.probe_by_hand to authenticated;

call public.apply_farm_row_rule('public.probe_ruled');

alter table public.probe_by_hand enable row level security;
create policy probe_by_hand_select on public.probe_by_hand for select to authenticated
  using (user_id = (select auth.uid())
         and ((hacienda_id is null and (select auth.device_id()) is null)
              or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_insert on public.probe_by_hand for insert to authenticated
  with check (user_id = (select auth.uid())
              and ((hacienda_id is null and (select auth.device_id()) is null)
                 or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_update on public.probe_by_hand for update to authenticated
  using (user_id = (select auth.uid())
         and ((hacienda_id is null and (select auth.device_id()) is null)
              or hacienda_id in (select public.owned_hacienda_ids())))
  with check (user_id = (select auth.uid())
              and ((hacienda_id is null and (select auth.device_id()) is null)
                 or hacienda_id in (select public.owned_hacienda_ids())));
create policy probe_by_hand_delete on public.probe_by_hand for delete to authenticated
  using (user_id = (select auth.uid())
         and ((hacienda_id is null and (select auth.device_id()) is null)
              or hacienda_id in (select public.owned_hacienda_ids())));
)sql";

// Each permissive policy of a table as command, roles, USING and WITH CHECK, in command order.
constexpr const char* kPoliciesOf = R"sql(
select string_agg(p.polcmd::text || ' ' || p.polroles::regrole[]::text || ' using('
                  || coalesce(pg_get_expr(p.polqual, p.polrelid), '') || ') check('
                  || coalesce(pg_get_expr(p.polwithcheck, p.polrelid), '') || ')',
                  E'\n' order by p.polcmd)
from pg_policy p where p.polrelid = $1::regclass and p.polpermissive
)sql";

// Each test gets its own database holding both probe tables and two users, then creates the farms
// it needs. Statements run as one of those users or with the connection's own role.
class FarmRowRule : public ::testing::Test {
 protected:
  // The probe tables and their policies are created along with the database. It is declared before
  // conn so that the connection closes first when the fixture is torn down.
  testing::TempDatabase database{kProbeTables};
  db::Connection conn = database.connect();

  void SetUp() override { schema_tests::add_two_users(conn.get()); }

  std::string as(const char* user, const std::string& sql, const Params& params = {}) {
    return schema_tests::run_as(conn.get(), user, sql, params);
  }

  // Gives the code of the failure, so tests can tell a policy refusal, 42501, from a write that
  // matched no rows.
  std::string sqlstate_of(const char* user, const std::string& sql, const Params& params = {}) {
    return schema_tests::sqlstate_as(conn.get(), user, sql, params);
  }

  std::string superuser(const std::string& sql, const Params& params = {}) {
    auto result = db::exec(conn.get(), sql, params);
    return db::rows(result.get()) > 0 ? db::text(result.get(), 0, 0) : std::string();
  }

  // Catches database errors only and returns "ok" when the statement succeeds. It is used where
  // the refusal must not depend on who is calling.
  std::string superuser_sqlstate(const std::string& sql) {
    try {
      superuser(sql);
    } catch (const DbError& e) {
      return e.sqlstate();
    }
    return "ok";
  }

  // Creates the farm through the public function as that user, so it belongs to them, and returns
  // its id.
  std::string farm(const char* user, const std::string& name) {
    return as(user, "SELECT public.create_hacienda_with_check($1)", {name});
  }
};

TEST_F(FarmRowRule, MakesTheSameFourPoliciesAsTheHandWrittenOnes) {
  // The query leaves out policy names, so the two tables can compare equal although their policies
  // are named differently.
  const auto by_hand = superuser(kPoliciesOf, {"public.probe_by_hand"});
  EXPECT_EQ(superuser(kPoliciesOf, {"public.probe_ruled"}), by_hand);
  // The tables that now carry the rule kept their policies' meaning.
  EXPECT_EQ(superuser(kPoliciesOf, {"public.lotes"}), by_hand);
  EXPECT_EQ(superuser(kPoliciesOf, {"public.animals"}), by_hand);
  // kPoliciesOf reads permissive policies alone, so a restrictive one on this table would not
  // disturb the comparison.
  EXPECT_EQ(superuser(kPoliciesOf, {"public.animal_events"}), by_hand);
  // Guards the comparisons above: two empty strings would also be equal, so the text must really
  // contain the farm condition.
  EXPECT_NE(by_hand.find("owned_hacienda_ids"), std::string::npos) << by_hand;
  // Four policies joined by line breaks give exactly 3 breaks.
  EXPECT_EQ(std::count(by_hand.begin(), by_hand.end(), '\n'), 3) << by_hand;
}

TEST_F(FarmRowRule, OwnRowsOnlyAndNoneOfAFarmInTheTrash) {
  const auto casa = farm(kAna, "Casa");
  const auto lejos = farm(kAna, "Lejos");
  const auto suya = farm(kBeto, "Suya");
  // The same steps run against both tables, so a difference in behaviour shows up under the
  // table's name. Each pass restores the farm it trashed, which the second pass needs for its
  // inserts.
  for (const std::string table : {"probe_ruled", "probe_by_hand"}) {
    SCOPED_TRACE(table);
    // The user id is a parameter instead of the column's default, so a test can send someone
    // else's.
    const std::string insert =
        "INSERT INTO " + table + " (user_id, hacienda_id, note) VALUES ($1, $2, $3) RETURNING id";
    const std::string notes =
        "SELECT coalesce(string_agg(note, ',' ORDER BY note), '') FROM " + table;
    as(kAna, insert, {kAna, lejos, "lejos"});
    as(kAna, insert, {kAna, casa, "casa"});
    as(kBeto, insert, {kBeto, suya, "suya"});

    EXPECT_EQ(as(kAna, notes), "casa,lejos");
    EXPECT_EQ(as(kBeto, notes), "suya");
    // Another user's id, or another user's farm, is refused on insert and on update.
    EXPECT_EQ(sqlstate_of(kBeto, insert, {kAna, suya, "x"}), "42501");
    EXPECT_EQ(sqlstate_of(kBeto, insert, {kBeto, casa, "x"}), "42501");
    // There is no WHERE, yet only Beto's own row is visible to the update. Its new farm then fails
    // the check, which raises an error instead of skipping the row.
    EXPECT_EQ(sqlstate_of(kBeto, "UPDATE " + table + " SET hacienda_id = $1", {casa}), "42501");
    // Ana's rows are invisible to Beto, so the delete raises nothing and must be judged by its
    // count of 0.
    EXPECT_EQ(as(kBeto,
                 "WITH d AS (DELETE FROM " + table +
                     " WHERE user_id = $1 RETURNING 1) "
                     "SELECT count(*) FROM d",
                 {kAna}),
              "0");
    // Ana's rows are intact after all of Beto's attempts.
    EXPECT_EQ(as(kAna, notes), "casa,lejos");

    // The rule alone hides the rows of a farm in the trash (the table has no deletion mark).
    as(kAna, "SELECT public.delete_hacienda_cascade($1)", {lejos});
    EXPECT_EQ(as(kAna, notes), "casa");
    // Ana still owns the trashed farm, but it accepts no new rows until it is restored.
    EXPECT_EQ(sqlstate_of(kAna, insert, {kAna, lejos, "x"}), "42501");
    // Restoring brings the row back into view without touching the probe table, which shows that
    // it was hidden and not deleted.
    as(kAna, "SELECT public.restore_hacienda_cascade_v2($1)", {lejos});
    EXPECT_EQ(as(kAna, notes), "casa,lejos");
  }
}

TEST_F(FarmRowRule, KeepsTheExtraAnimalCheckOfEvents) {
  const auto casa = farm(kAna, "Casa");
  const auto cow = as(
      kAna,
      "INSERT INTO animals (user_id, hacienda_id, code) VALUES (auth.uid(), $1, 'A1') RETURNING id",
      {casa});
  // The owner is taken from the session, so only the farm and the animal vary between calls.
  const std::string event =
      "INSERT INTO animal_events (user_id, hacienda_id, animal_id, event_type, source_module) "
      "VALUES (auth.uid(), $1, $2, 'note', 'ficha') RETURNING id";
  const auto mine = as(kAna, event, {casa, cow});
  // His own event pointed at her animal: his user and no farm pass the rule, the animal does not.
  EXPECT_EQ(sqlstate_of(kBeto, event, {std::nullopt, cow}), "42501");
  // An animal without a farm, matching the farmless event that was just refused.
  const auto his_cow =
      as(kBeto, "INSERT INTO animals (user_id, code) VALUES (auth.uid(), 'B1') RETURNING id");
  // The same insert with his own animal goes through, so the refusal before it was about the
  // animal and not the missing farm.
  const auto his = as(kBeto, event, {std::nullopt, his_cow});
  // The check covers updates too; otherwise an allowed event could be pointed at her animal
  // afterwards.
  EXPECT_EQ(sqlstate_of(kBeto, "UPDATE animal_events SET animal_id = $1 WHERE id = $2", {cow, his}),
            "42501");
  EXPECT_FALSE(mine.empty());
}

TEST_F(FarmRowRule, IsReappliedInPlaceAndListsTheTablesThatCarryIt) {
  // The second application, since the probe script already ruled this table once.
  superuser("CALL public.apply_farm_row_rule('public.probe_ruled')");
  // Counts every policy on the table, so 4 means that the second call replaced the first set;
  // adding to it would give 8.
  EXPECT_EQ(
      superuser("SELECT count(*) FROM pg_policy WHERE polrelid = 'public.probe_ruled'::regclass"),
      "4");
  // The list is exact and sorted by name, so a table that gains or loses the rule must be changed
  // here as well. probe_ruled appears, while probe_by_hand does not, although its policies read
  // the same.
  EXPECT_EQ(superuser("SELECT string_agg(t::text, ',' ORDER BY t::text) FROM "
                      "public.farm_row_rule_tables() t"),
            "active_treatments,activities,animal_breed_composition,animal_deaths,animal_events,"
            "animals,births,buyers,calendar_entries,ceba_animals,ceba_health_events,"
            "ceba_lot_transfers,ceba_lotes,ceba_sale_animals,ceba_sales,ceba_weighings,"
            "demo_records,document_shelves,documents,expenses,genealogy_resolution_queue,inventory_"
            "movements,"
            "loans,lotes,milk_lactation_periods,milk_weighing_records,module_feature_flags,"
            "palpation_records,payroll_payments,personnel,potrero_assignments,potrero_maps,"
            "potrero_markers,potrero_rotation_history,potreros,pregnancy_records,probe_ruled,"
            "reproduction_config,reproduction_cycles,reproduction_events,sales,supplies,"
            "supply_movements,supply_shelves,treatments,weaning_events");
}

TEST_F(FarmRowRule, RefusesTablesItCannotRuleAndCallersWhoAreNotMigrations) {
  struct Case {
    const char* setup;
    const char* table;
  };
  // One case per requirement: a farm column must exist, the user column must be a uuid, the target
  // must be a table and not a view, and it must live in the public schema.
  for (const Case& c : {
           Case{"CREATE TABLE public.sin_finca (id int, user_id uuid)", "public.sin_finca"},
           Case{"CREATE TABLE public.texto (user_id text, hacienda_id uuid)", "public.texto"},
           Case{"CREATE VIEW public.vista AS SELECT * FROM public.probe_ruled", "public.vista"},
           Case{"CREATE TABLE auth.ajena (user_id uuid, hacienda_id uuid)", "auth.ajena"},
       }) {
    SCOPED_TRACE(c.table);
    superuser(c.setup);
    // Called with the connection's own role, so 22023, invalid parameter value, is about the table
    // and not about the caller.
    EXPECT_EQ(superuser_sqlstate(std::string("CALL public.apply_farm_row_rule('") + c.table + "')"),
              "22023");
  }
  // probe_by_hand has the right shape, so here the refusal can only concern the caller: an
  // ordinary user may neither apply the rule nor list the tables that carry it.
  EXPECT_EQ(sqlstate_of(kAna, "CALL public.apply_farm_row_rule('public.probe_by_hand')"), "42501");
  EXPECT_EQ(sqlstate_of(kAna, "SELECT * FROM public.farm_row_rule_tables()"), "42501");
}

}  // namespace
}  // namespace corralix::cloud
