// Paired devices' sessions: they act with the owner's user id and carry a device_id claim. They
// never administer the account, reach only the farms of the profile unlocked on the device, and
// every function of the schema is classified as open to them or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "as_user.hpp"
#include "db/connection.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud {
namespace {

using db::DbError;
using db::Params;
using schema_tests::kAna;

// Runs the schema's functions and row rules through one connection that changes identity from call
// to call: the owner, a paired device acting under the owner's user id, or the connection's own
// role. The two sets below sort the callable functions by name, and the first test holds them
// against the database catalog. The fixture seeds two farms, a profile limited to the first, and
// two devices; the tests then unlock, revoke and pair devices and check what each identity can
// reach. An unlock is stored in the database and outlives the call that made it, so the order of
// statements inside a test matters.
constexpr const char* kDeviceRefusal =
    "Los dispositivos vinculados no pueden administrar la cuenta.";

// Functions a device session may call: reads the shell and the screens make, and writes that
// the farm row rule already limits to the unlocked profile's farms.
const std::set<std::string> kOpenToDevices = {
    "access_grantable_hacienda_ids",
    "access_is_device_session",
    "access_member_account",
    "access_my_member_ids",
    "access_readable_account_ids",
    "access_role_account",
    "access_role_is_owner",
    "active_treatment_create",
    "add_loan_payment",
    "bulk_create_animals",
    "ceba_delete_lote",
    "changed_to_non_number",
    "ceba_latest_weighings",
    "ceba_register_exit",
    "delete_animal_cascade",
    "delete_document_shelf",
    "delete_employee",
    "delete_lote",
    "delete_report_preset",
    "exit_animals",
    "farm_day",
    "farm_rule_breaks",
    "farm_rule_breaks_herd",
    "farm_rule_breaks_money",
    "farm_now",
    "farm_time_zone",
    "farm_today",
    "genealogy_backfill_all",
    "genealogy_get_family",
    "genealogy_node",
    "genealogy_register_birth",
    "genealogy_require_farm",
    "genealogy_resolve_reference",
    "genealogy_search_animals",
    "get_my_membership",
    "get_my_permissions",
    "installation_time_zone",
    "is_amount",
    "is_logo_data_url",
    "iso_day",
    "list_profiles_for_account",
    "list_report_presets",
    "managed_save_birth",
    "merge_animals",
    "milk_animal_dashboard",
    "milk_check_farm",
    "milk_daily_totals",
    "milk_herd_summary",
    "milk_lactation_weighings",
    "milk_load_active_lactations",
    "milk_today",
    "move_animals_to_lote",
    "next_temp_animal_number",
    "owned_hacienda_ids",
    "peek_pairing_invitation",
    "process_payroll_payment",
    "register_animal_death",
    "register_pregnancy",
    "replace_breed_composition",
    "report_preset_hacienda_ids",
    "reproduction_backfill_all",
    "reproduction_get_animal_summaries",
    "reproduction_get_dashboard",
    "reproduction_get_kpis",
    "reproduction_register_event",
    "reproduction_reopen_cycle",
    "reproduction_upsert_cycle_for_birth",
    "save_buyers_with_pricing",
    "save_inventory_lot_move",
    "save_potrero_document",
    "save_report_preset",
    "supply_update_stock",
    "transfer_animals_between_haciendas",
    "treatment_of_caller",
    "validate_profile_pin",
    "weaning_board",
    "weaning_board_births",
    "weaning_complete",
    "weaning_sync_all_activities",
    "write_aggregated_inventory_entry",
    // A backup is restored as the caller, so the farm row rule limits it like any other write.
    "backup_begin",
    "backup_children",
    "backup_group",
    "backup_target_farm",
    "backup_lists",
    "backup_soft_references",
    "backup_references",
    "backup_id_type",
    "backup_key",
    "backup_columns",
    "backup_mapped_record_sql",
    "backup_restore_lists",
    "backup_match_unique_keys",
    "backup_parent_references",
    "backup_refusal_reason",
    "backup_row_noun",
    "backup_server_fault",
    // A restore as a job: staged and applied with the caller's row rules, one job per account.
    "backup_job_begin",
    "backup_job_put",
    "backup_job_stage_list",
    "backup_job_apply",
    "backup_job_status",
    "backup_job_cancel",
    "backup_damaged",
    "backup_is_refusal",
    "backup_stage_list",
    "backup_write_list",
    "backup_write_list_as_owner",
    "backup_link_later",
    "backup_known_list",
    "import_backup_bundle",
    "import_backup_calendar_entries_for_user",
    // The dates of an animal's events and the check that names the rows breaking their rules:
    // they read as the caller, so the farm row rule limits them; the refusal helper only says
    // what a trigger gives it.
    "animal_event_phrase",
    "ceba_event_days",
    "ceba_stay_event_days",
    "death_event_days",
    "farm_rule_breaks_dates",
    "feed_event_days",
    "health_event_days",
    "milk_event_days",
    "refuse_life_date",
    "reproduction_event_days",
    "weaning_event_days",
    // The example data's births, within the caller's reachable farms.
    "demo_save_births",
    "insert_demo_births",
    "delete_demo_births",
    // The duplicate clean-up's births, as far as the farm row rule lets its other deletes reach.
    "cleanup_delete_births",
    // The clean-up and the demo removal run with the caller's row rules.
    "cleanup_duplicates",
    "duplicate_cleanup_preview",
    "demo_collect_rows",
    "demo_data_status",
    "demo_record_tables",
    "remove_demo_data",
    // The record of what the example data wrote, kept with the farm it was written to.
    "demo_record",
    "save_demo_record",
    "remove_demo_record",
    "demo_ids_union",
};

// Functions that administer the account: a device session is refused (42501).
const std::set<std::string> kClosedToDevices = {
    "access_can_manage",
    "bootstrap_my_account",
    "create_hacienda_with_check",
    "create_pairing_invitation",
    "create_profile",
    "create_role_with_permissions",
    "delete_hacienda_cascade",
    "delete_profile",
    "hacienda_delete_preview",
    "list_account_devices",
    "list_hacienda_trash",
    "purge_hacienda_cascade",
    "refuse_device_session",
    "remove_team_member",
    "restore_hacienda_cascade_v2",
    "revoke_device",
    "set_profile_haciendas",
    "set_profile_pin",
    "set_team_member_role",
    "set_team_member_status",
    "update_profile",
    "update_role_permissions",
};

// Every function the page's role may execute, with a call of it on null arguments.
constexpr const char* kCallableFunctions = R"sql(
select p.proname,
       case when p.proretset then 'select * from ' else 'select ' end || 'public.'
         || quote_ident(p.proname) || '('
         || coalesce((select string_agg('null::' || format_type(t.oid, null), ', ' order by a.n)
                      from unnest(p.proargtypes) with ordinality as a(t, n)
                      join pg_type t on t.oid = a.t), '') || ')'
from pg_proc p join pg_namespace n on n.oid = p.pronamespace
where n.nspname = 'public' and p.prokind = 'f'
  and p.prorettype <> 'trigger'::regtype
  and has_function_privilege('authenticated', p.oid, 'execute')
order by 1
)sql";

// GoogleTest builds a new fixture for each test, so rows, unlocks and revocations committed by one
// test do not reach another.
class DeviceSessions : public ::testing::Test {
 protected:
  // Must stay above conn: members are built in this order and destroyed in reverse, so the
  // connection closes before its database goes away.
  testing::TempDatabase database;
  db::Connection conn = database.connect();
  // Ids as text, filled by SetUp() and passed as statement parameters. farm_a is within the
  // profile's reach and farm_b is not, which the refusal tests depend on.
  std::string farm_a, farm_b, profile, device, personal_device, role;

  // Each step feeds the next: the profile needs the role and farm_a, and the personal device needs
  // the profile, so the statements cannot be reordered freely.
  void SetUp() override {
    schema_tests::add_two_users(conn.get());
    as_owner("select public.bootstrap_my_account()");
    farm_a = as_owner("select public.create_hacienda_with_check('Norte')");
    farm_b = as_owner("select public.create_hacienda_with_check('Sur')");
    // Neither this lookup nor the account one below filters by owner. superuser() returns the
    // first row, so both count on a single account being there.
    role = superuser("select id from public.roles where name = 'Capataz'");
    // Pedro gets PIN 1234 and farm_a alone. The function answers with JSON, and ->>'id' takes the
    // id out as text.
    profile = as_owner(
        "select public.create_profile('Pedro', '#10b981', $1::uuid, '1234', "
        "array[$2::uuid])->>'id'",
        {role, farm_a});
    const std::string account = superuser("select id from public.accounts");
    // Inserted directly instead of going through an invitation. The hash h1 is what later tests
    // hand to resume_paired_device() to resume this device.
    device = superuser(
        "insert into public.paired_devices (account_id, device_kind, device_label, secret_hash) "
        "values ($1, 'shared', 'Tablet', 'h1') returning id",
        {account});
    // Unlike the shared device, this one carries a profile_id, which ties it to Pedro.
    personal_device = superuser(
        "insert into public.paired_devices (account_id, device_kind, profile_id, device_label, "
        "secret_hash) values ($1, 'personal', $2, 'Celular', 'h2') returning id",
        {account, profile});
    // One row per farm makes reach readable from a count or a list of names: 2 for both farms, 0
    // for none, and L-Norte alone for Pedro.
    as_owner(
        "insert into public.lotes (hacienda_id, nombre) values ($1, 'L-Norte'), "
        "($2, 'L-Sur')",
        {farm_a, farm_b});
  }

  // Runs the statement with no role switch and no claims, and outside an explicit transaction, so
  // it commits by itself. Gives the first column of the first row, or an empty string when there
  // are no rows.
  std::string superuser(const std::string& sql, const Params& params = {}) {
    auto result = db::exec(conn.get(), sql, params);
    return db::rows(result.get()) > 0 ? db::text(result.get(), 0, 0) : std::string();
  }

  // Wraps one statement in its own transaction with the page's role and the given claims. Both
  // settings are local to the transaction, so they vanish at COMMIT or ROLLBACK and the next
  // superuser() call has the connection's own role again.
  std::string run(const std::string& claims, const std::string& sql, const Params& params) {
    db::exec(conn.get(), "BEGIN");
    try {
      db::exec(conn.get(), "SET LOCAL ROLE authenticated");
      // The final true limits the setting to this transaction; with false the claims would remain
      // on the connection for the calls that follow.
      db::exec(conn.get(), "SELECT set_config('request.jwt.claims', $1, true)", {claims});
      auto result = db::exec(conn.get(), sql, params);
      // An insert without RETURNING yields no rows, so the caller gets an empty string instead of
      // a read outside the result.
      std::string first = db::rows(result.get()) > 0 && PQnfields(result.get()) > 0
                              ? db::text(result.get(), 0, 0)
                              : std::string();
      // Effects are kept on purpose: a later call in the same test sees the rows written here, and
      // an unlock stays in force.
      db::exec(conn.get(), "COMMIT");
      return first;
    } catch (...) {
      // Uses the plain libpq call so that a failing rollback cannot throw and replace the original
      // error. Without the rollback the connection would stay in the aborted transaction and
      // refuse every later statement.
      PQclear(PQexec(conn.get(), "ROLLBACK"));
      throw;
    }
  }

  // Uses the same user id that as_device() puts in sub, so tests can run one statement as both and
  // compare the outcomes.
  std::string as_owner(const std::string& sql, const Params& params = {}) {
    return schema_tests::run_as(conn.get(), kAna, sql, params);
  }

  // Builds the claims by joining text, with no escaping, so id must be a plain uuid. The device_id
  // claim is what sets this session apart from the owner's.
  std::string as_device(const std::string& id, const std::string& sql, const Params& params = {}) {
    return run(std::string(R"({"role":"authenticated","sub":")") + kAna + R"(","device_id":")" +
                   id + "\"}",
               sql, params);
  }

  // "sqlstate: message" of the failure, or "ok".
  std::string failure_as_device(const std::string& id, const std::string& sql,
                                const Params& params = {}) {
    try {
      as_device(id, sql, params);
    } catch (const DbError& e) {
      // An SQLSTATE has five characters, so callers that care only about the code take substr(0,
      // 5): "42501: some text" becomes "42501".
      return e.sqlstate() + ": " + e.what();
    }
    // Shorter than five characters, so substr(0, 5) leaves it whole and a mismatch prints as ok.
    // By then the statement has been committed.
    return "ok";
  }

  // Tries the PIN on the fixture's own profile only and returns the JSON flag as the text true or
  // false. The outcome is recorded for the device, so it also decides what later as_device() calls
  // with that id can see.
  std::string unlock(const std::string& id, const std::string& pin) {
    return as_device(id, "select public.validate_profile_pin($1::uuid, $2)->>'ok'", {profile, pin});
  }
};

// The catalog query drives the loop, so a function newly granted to the page's role fails here
// until its name is added to one of the sets. Closed functions are also called, not just looked
// up.
TEST_F(DeviceSessions, EveryFunctionIsClassifiedAndTheClosedOnesRefuseDevices) {
  auto result = db::exec(conn.get(), kCallableFunctions);
  std::vector<std::string> unclassified;
  for (int row = 0; row < db::rows(result.get()); ++row) {
    // Column 0 is the name and column 1 a ready statement with typed nulls. Overloads come as
    // separate rows that share one classification, and each closed overload is called.
    const std::string name = db::text(result.get(), row, 0);
    // Checked before the open set, so a name present in both is held to the stricter rule.
    if (kClosedToDevices.count(name)) {
      // With null arguments the refusal has to come before the function looks at its input. One
      // that returned early on a null, or was declared strict, would give "ok" and fail here.
      EXPECT_EQ(failure_as_device(device, db::text(result.get(), row, 1)).substr(0, 5), "42501")
          << name << " lets a paired device through";
    } else if (!kOpenToDevices.count(name)) {
      // Collected rather than reported one by one, so a single failure lists all the names that
      // need a decision.
      unclassified.push_back(name);
    }
  }
  EXPECT_TRUE(unclassified.empty())
      << "classify these functions for paired devices in device_sessions_test.cpp: "
      << ::testing::PrintToString(unclassified);
}

TEST_F(DeviceSessions, OwnerChecksRefuseDevicesWithOneReason) {
  const std::string account = superuser("select id from public.accounts");
  // The whole text is compared because 42501 alone is also what a row policy or a missing grant
  // raises; the message shows which check refused.
  const std::string refusal = std::string("42501: ") + kDeviceRefusal;
  // The arguments are real ids from SetUp(), so a refusal cannot be put down to a missing row. The
  // last case writes to the roles table directly and must be refused with the same words as the
  // functions.
  for (const auto& [sql, params] : std::vector<std::pair<std::string, Params>>{
           {"select public.update_role_permissions($1::uuid, array['health.read'])", {role}},
           {"select public.create_role_with_permissions($1::uuid, 'X', null, null, null)",
            {account}},
           {"select public.create_profile('Ana', null, $1::uuid, '1234', array[$2::uuid])",
            {role, farm_a}},
           {"select public.delete_profile($1::uuid)", {profile}},
           {"select public.list_account_devices()", {}},
           {"select public.revoke_device($1::uuid, null)", {device}},
           {"select public.create_pairing_invitation(null, 'shared', 'qr_in_person', null)", {}},
           {"select public.delete_hacienda_cascade($1::uuid)", {farm_b}},
           {"insert into public.roles (account_id, name) values ($1, 'Y')", {account}},
       }) {
    EXPECT_EQ(failure_as_device(device, sql, params), refusal) << sql;
  }
  // The owner's own session is unaffected.
  EXPECT_EQ(as_owner("select count(*) from public.list_account_devices()"), "2");
}

// Nothing is unlocked here, so this is the state of a device right after pairing.
TEST_F(DeviceSessions, ALockedDeviceSeesTheFarmListButNoFarmRows) {
  EXPECT_EQ(as_device(device, "select count(*) from public.haciendas"), "2");
  // Both lotes exist. A select policy filters rows silently, so a blocked read shows as 0 and not
  // as an error.
  EXPECT_EQ(as_device(device, "select count(*) from public.lotes"), "0");
  // An insert has no rows to filter: the new row fails the policy's check and raises 42501, even
  // for a farm that the profile could reach once unlocked.
  EXPECT_EQ(failure_as_device(device,
                              "insert into public.lotes (hacienda_id, nombre) "
                              "values ($1, 'x')",
                              {farm_a})
                .substr(0, 5),
            "42501");
  // Farms and the settings row are read, never written.
  EXPECT_EQ(
      failure_as_device(device, "insert into public.haciendas (nombre) values ('Z')").substr(0, 5),
      "42501");
  // An update whose policy matches no row succeeds without touching anything, so no SQLSTATE would
  // show it. Counting the RETURNING rows does: 0 of the 2 visible farms changed.
  EXPECT_EQ(as_device(device,
                      "with u as (update public.haciendas set nombre = 'Z' returning 1) "
                      "select count(*) from u"),
            "0");
}

TEST_F(DeviceSessions, AnUnlockedProfileReachesOnlyItsFarmsAndStampsItsRows) {
  EXPECT_EQ(unlock(device, "1234"), "true");
  // If the second farm leaked through, the joined names would also hold L-Sur.
  EXPECT_EQ(as_device(device, "select string_agg(nombre, ',') from public.lotes"), "L-Norte");
  EXPECT_EQ(failure_as_device(device,
                              "insert into public.lotes (hacienda_id, nombre) "
                              "values ($1, 'x')",
                              {farm_b})
                .substr(0, 5),
            "42501");
  // The stamp comes from the server's record, whatever the request sends.
  const std::string forged = superuser("select gen_random_uuid()");
  // RETURNING shows the row as stored, after any BEFORE trigger, so getting Pedro's id back proves
  // that the random id sent was replaced.
  EXPECT_EQ(as_device(device,
                      "insert into public.animals (hacienda_id, code, created_by_profile_id) "
                      "values ($1, 'A-1', $2) returning created_by_profile_id",
                      {farm_a, forged}),
            profile);
  // The owner's session has no unlocked profile, so the forged id is dropped to null. The coalesce
  // turns that null into a word that an empty result cannot be mistaken for.
  EXPECT_EQ(as_owner("insert into public.animals (hacienda_id, code, created_by_profile_id) "
                     "values ($1, 'A-2', $2) returning coalesce(created_by_profile_id::text, "
                     "'none')",
                     {farm_a, forged}),
            "none");
  // Even the owner cannot erase a stamp once set: the update asks for null and the row keeps
  // Pedro. Had no row matched, the result would be empty and the comparison would fail.
  EXPECT_EQ(as_owner("update public.animals set created_by_profile_id = null, code = 'A-1b' "
                     "where code = 'A-1' returning created_by_profile_id"),
            profile);

  // A wrong PIN first clears the record; so does a resume.
  EXPECT_EQ(unlock(device, "9999"), "false");
  // The earlier correct PIN no longer counts, so the one lote visible before is hidden again.
  EXPECT_EQ(as_device(device, "select count(*) from public.lotes"), "0");
  // Unlocked once more so that the 0 after the resume is caused by the resume and not left over
  // from the wrong PIN.
  EXPECT_EQ(unlock(device, "1234"), "true");
  // Identifies the shared device by the secret hash from SetUp(), with no device claim involved.
  superuser("select public.resume_paired_device('h1', null, null)");
  EXPECT_EQ(as_device(device, "select count(*) from public.lotes"), "0");
}

TEST_F(DeviceSessions, TheBirthCleanUpReachesOnlyTheUnlockedProfilesFarms) {
  // Both births carry the owner's user id, so the farm is the only thing that tells them apart in
  // the checks below.
  const std::string north =
      superuser("insert into public.births (user_id, hacienda_id) values ($1, $2) returning id",
                {kAna, farm_a});
  const std::string south =
      superuser("insert into public.births (user_id, hacienda_id) values ($1, $2) returning id",
                {kAna, farm_b});
  // A locked device gets an error from the function rather than a count of 0, although the birth
  // does belong to the farm passed.
  EXPECT_EQ(
      failure_as_device(device, "select public.cleanup_delete_births($1::uuid, array[$2::uuid])",
                        {farm_a, north}),
      "42501: No tienes acceso a esa hacienda.");
  EXPECT_EQ(unlock(device, "1234"), "true");
  // The function returns how many births it deleted. The same call failed a moment ago, and only
  // the unlock has changed.
  EXPECT_EQ(as_device(device, "select public.cleanup_delete_births($1::uuid, array[$2::uuid])",
                      {farm_a, north}),
            "1");
  // Here the farm argument itself is out of the profile's reach, so the call is refused as a
  // whole.
  EXPECT_EQ(
      failure_as_device(device, "select public.cleanup_delete_births($1::uuid, array[$2::uuid])",
                        {farm_b, south}),
      "42501: No tienes acceso a esa hacienda.");
  // Another farm's id among the ids is left alone.
  EXPECT_EQ(as_device(device, "select public.cleanup_delete_births($1::uuid, array[$2::uuid])",
                      {farm_a, south}),
            "0");
  // Two births were inserted and only the northern one was deleted, so the southern one survived
  // both attempts on it.
  EXPECT_EQ(superuser("select count(*) from public.births"), "1");
}

// Rows without a farm belong to no profile: a device reaches none of them, locked or unlocked,
// while the owner's own session still does. So do the functions that pick such rows by hand.
TEST_F(DeviceSessions, RowsWithoutAFarmStayWithTheOwner) {
  const std::string lot = as_owner(
      "insert into public.lotes (hacienda_id, nombre) values (null, 'L-Suelto') returning id");
  const std::string keep =
      as_owner("insert into public.animals (hacienda_id, code) values (null, 'S-1') returning id");
  const std::string merge =
      as_owner("insert into public.animals (hacienda_id, code) values (null, 'S-2') returning id");
  // The identifier row names only its animal, so whether a device may see it has to follow from
  // that animal's farm.
  as_owner("insert into public.animal_identifiers (animal_id, identifier) values ($1, 'chip-S1')",
           {keep});
  as_owner(
      "insert into public.report_presets (module_id, name, config) values ('x', 'Todo', '{}')");
  // Queued without a farm, to be resolved first by the device, which must fail, and at the end by
  // the owner.
  const std::string queued = superuser(
      "insert into public.genealogy_resolution_queue (user_id, relation_type, raw_reference) "
      "values ($1, 'mother', 'M-9') returning id",
      {kAna});

  // Packs three counts into one string: lotes without a farm, then all visible identifiers, then
  // all visible presets. Only the first is limited to farmless rows, so the other two can rise
  // when farm rows are added later.
  const std::string reach =
      "select (select count(*) from public.lotes where hacienda_id is null) || ' ' || "
      "(select count(*) from public.animal_identifiers) || ' ' || "
      "(select count(*) from public.report_presets)";
  const std::string update_lot =
      "with u as (update public.lotes set nombre = 'x' where id = $1 returning 1) "
      "select count(*) from u";
  const std::string delete_lot =
      "with d as (delete from public.lotes where id = $1 returning 1) select count(*) from d";
  // The locked pass has to come first because the unlock is stored and would carry over. Both
  // passes expect the same results, as unlocking a profile gives no claim on farmless rows.
  for (const bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked ? "unlocked as Pedro" : "locked");
    if (unlocked) {
      EXPECT_EQ(unlock(device, "1234"), "true");
    }
    EXPECT_EQ(as_device(device, reach), "0 0 0");
    // The row is invisible to the device, so the update and the delete find nothing and report 0
    // instead of failing.
    EXPECT_EQ(as_device(device, update_lot, {lot}), "0");
    EXPECT_EQ(as_device(device, delete_lot, {lot}), "0");
    EXPECT_EQ(failure_as_device(device,
                                "insert into public.lotes (hacienda_id, nombre) values (null, 'y')")
                  .substr(0, 5),
              "42501");
    // merge_animals() is open to devices, so the refusal must come from what it is asked to merge.
    // The failed call is rolled back, which leaves both animals for the owner's merge at the end.
    EXPECT_EQ(
        failure_as_device(device, "select public.merge_animals($1::uuid, $2::uuid)", {keep, merge})
            .substr(0, 5),
        "42501");
    EXPECT_EQ(
        failure_as_device(device, "select public.genealogy_resolve_reference($1::uuid)", {queued})
            .substr(0, 5),
        "42501");
  }
  // An unlocked device still reaches its farm's identifiers and presets.
  const std::string own_animal = as_owner(
      "insert into public.animals (hacienda_id, code) values ($1, 'N-1') returning id", {farm_a});
  as_owner("insert into public.animal_identifiers (animal_id, identifier) values ($1, 'chip-N1')",
           {own_animal});
  as_owner(
      "insert into public.report_presets (module_id, name, config, hacienda_id) "
      "values ('x', 'Norte', '{}', $1)",
      {farm_a});
  EXPECT_EQ(as_device(device, reach), "0 1 1");

  // The owner, outside a device session, keeps every row and may still use them.
  EXPECT_EQ(as_owner(reach), "1 2 2");
  // The very statement that changed 0 rows for the device changes 1 for the owner.
  EXPECT_EQ(as_owner(update_lot, {lot}), "1");
  EXPECT_EQ(as_owner("select public.genealogy_resolve_reference($1::uuid)->>'status'", {queued}),
            "discarded");
  // The answer names the surviving animal, which is the first argument.
  EXPECT_EQ(as_owner("select public.merge_animals($1::uuid, $2::uuid)->>'kept'", {keep, merge}),
            keep);
}

TEST_F(DeviceSessions, APersonalDeviceListsAndUnlocksOnlyItsProfile) {
  // A second profile with another PIN and only farm_b, so the account has two profiles to tell
  // apart.
  const std::string other = as_owner(
      "select public.create_profile('Rosa', null, $1::uuid, '5555', array[$2::uuid])->>'id'",
      {role, farm_b});
  EXPECT_EQ(as_device(personal_device,
                      "select string_agg(display_name, ',') "
                      "from public.list_profiles_for_account()"),
            "Pedro");
  // The shared device is tied to no profile and lists both Pedro and Rosa.
  EXPECT_EQ(as_device(device, "select count(*) from public.list_profiles_for_account()"), "2");
  // 5555 is Rosa's correct PIN, so the error comes from the device being tied to Pedro. unlock()
  // cannot be used here because it always tries Pedro's profile.
  EXPECT_EQ(as_device(personal_device,
                      "select public.validate_profile_pin($1::uuid, '5555')->>'error'", {other}),
            "profile_not_found");
}

TEST_F(DeviceSessions, RevocationAndProfileDeletionEndTheDevicesSessionsAtOnce) {
  const std::string claims = std::string(R"({"device_id":")") + device + "\"}";
  const std::string personal_claims = std::string(R"({"device_id":")") + personal_device + "\"}";
  // Three sessions of the same user: one for each device and one with empty claims, standing for
  // the owner's own. Only the device_id claim separates them.
  superuser("insert into auth.sessions (user_id, claims) values ($1, $2), ($1, $3), ($1, '{}')",
            {kAna, claims, personal_claims});
  EXPECT_EQ(unlock(device, "1234"), "true");

  // The reason is only blanks, to show that it is stored as null and not as spaces.
  as_owner("select public.revoke_device($1::uuid, '  ')", {device});
  // Three sessions less the revoked device's leaves the personal device's and the owner's.
  EXPECT_EQ(superuser("select count(*) from auth.sessions"), "2");
  // Reads two columns as one string: no reason kept, and the profile unlocked just before is
  // cleared along with the revocation.
  EXPECT_EQ(superuser("select coalesce(revoked_reason, 'none') || ' ' || "
                      "coalesce(unlocked_profile_id::text, 'locked') "
                      "from public.paired_devices where id = $1",
                      {device}),
            "none locked");
  // A revoked device reaches nothing even with a token still in its time.
  EXPECT_EQ(unlock(device, "1234"), "false");
  EXPECT_EQ(superuser("select public.resume_paired_device('h1', null, null)->>'error'"),
            "device_not_found_or_revoked");

  as_owner("select public.delete_profile($1::uuid)", {profile});
  // Deleting the profile also ends the session of the device tied to it, so only the one with
  // empty claims is left.
  EXPECT_EQ(superuser("select count(*) from auth.sessions"), "1");
  // No reason was passed to delete_profile(); the text is set by the deletion itself.
  EXPECT_EQ(superuser("select revoked_reason from public.paired_devices where id = $1",
                      {personal_device}),
            "Perfil eliminado");
}

TEST_F(DeviceSessions, ACodeRedeemsOnceAndOnlyInItsTime) {
  const std::string code = as_owner(
      "select public.create_pairing_invitation($1::uuid, 'personal', 'manual_code', 'Tablet de "
      "Pedro')->>'pairing_code'",
      {profile});
  // Covers the code as returned, including any separators it may hold.
  EXPECT_EQ(code.size(), 18u);
  EXPECT_EQ(code.find_first_of("01IO"), std::string::npos);
  // Looking up the lowercased code shows that letter case is ignored, and the redemption below
  // shows that a look does not use the code up.
  EXPECT_EQ(
      superuser("select public.peek_pairing_invitation(lower($1))->>'suggested_label'", {code}),
      "Tablet de Pedro");
  // Too short a name refuses without using the code.
  EXPECT_EQ(superuser("select public.redeem_pairing_invitation($1, ' x ', null, 's1', null)->>'ok'",
                      {code}),
            "false");
  // Succeeds after the peek and the refused name, so neither consumed the code. The 500-character
  // argument must not make the call fail.
  EXPECT_EQ(superuser("select public.redeem_pairing_invitation($1, 'Tablet', repeat('f', 500), "
                      "'s1', '10.0.0.1')->>'device_kind'",
                      {code}),
            "personal");
  // A used code, text with a quote in it and 10000 asterisks all get the same answer, so a caller
  // cannot tell a spent code from one that never existed.
  for (const std::string& again : {code, std::string("' or 1=1 --"), std::string(10000, '*')}) {
    EXPECT_EQ(superuser("select public.redeem_pairing_invitation($1, 'Tablet', null, 's2', "
                        "null)->>'error'",
                        {again}),
              "invalid_or_expired");
    EXPECT_EQ(superuser("select public.peek_pairing_invitation($1)->>'ok'", {again}), "false");
  }
  // Each refused attempt carried the hash s2, so a row with it would mean a device was registered
  // in spite of the error.
  EXPECT_EQ(superuser("select count(*) from public.paired_devices where secret_hash = 's2'"), "0");
  const std::string expired = as_owner(
      "select public.create_pairing_invitation(null, 'shared', 'qr_in_person', null)"
      "->>'pairing_code'");
  // Moves the expiry into the past instead of waiting. The first invitation is already redeemed,
  // so the condition touches only the new one.
  superuser(
      "update public.pairing_invitations set expires_at = now() - interval '1 second' "
      "where redeemed_at is null");
  EXPECT_EQ(superuser("select public.redeem_pairing_invitation($1, 'Tablet', null, 's3', "
                      "null)->>'error'",
                      {expired}),
            "invalid_or_expired");
}

TEST_F(DeviceSessions, EveryTableWithAProfileStampHasItsTrigger) {
  // Lists the ordinary tables that have the column but no trigger calling
  // stamp_created_by_profile. The expected answer is an empty string, and on failure it names the
  // tables to fix.
  EXPECT_EQ(superuser(R"sql(
    select coalesce(string_agg(c.relname, ', '), '')
    from pg_class c join pg_namespace n on n.oid = c.relnamespace
    join pg_attribute a on a.attrelid = c.oid and a.attname = 'created_by_profile_id'
    where n.nspname = 'public' and c.relkind = 'r' and not a.attisdropped
      and not exists (select 1 from pg_trigger t join pg_proc f on f.oid = t.tgfoid
                      where t.tgrelid = c.oid and f.proname = 'stamp_created_by_profile'))sql"),
            "");
}

}  // namespace
}  // namespace corralix::cloud
