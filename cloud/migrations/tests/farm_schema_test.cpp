// The farm and herd tables as the page's roles see them: each statement runs the way the
// gateway runs a request (role authenticated, the caller's claims, one transaction).
#include <gtest/gtest.h>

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

// Fixture behind every test here. googletest builds a new fixture object for each test, so each
// one starts with its own TempDatabase, one connection and two users, and no rows carry over from
// one test to the next.
class FarmSchema : public ::testing::Test {
 protected:
  testing::TempDatabase database;
  // Must stay declared after database: members are built in declaration order, and this one is
  // initialised from it. They are destroyed in reverse, so the connection goes before its database
  // does.
  db::Connection conn = database.connect();

  void SetUp() override { schema_tests::add_two_users(conn.get()); }

  // Results come back as text, so the tests compare counts and flags with strings such as "2" or
  // "true". Values travel as bound parameters $1, $2 and so on, in the order of params.
  std::string as(const char* user, const std::string& sql, const Params& params = {}) {
    return schema_tests::run_as(conn.get(), user, sql, params);
  }

  // For statements that must be refused: gives the SQLSTATE to compare, such as "23514" for a
  // check violation or "42501" for insufficient privilege. The tests go on using the same
  // connection afterwards.
  std::string sqlstate_of(const char* user, const std::string& sql, const Params& params = {}) {
    return schema_tests::sqlstate_as(conn.get(), user, sql, params);
  }

  // Goes through the database function instead of a plain INSERT, so its rules on names and the
  // default farm apply. The tests use the returned text as the farm's id.
  std::string farm(const char* user, const std::string& name) {
    return as(user, "SELECT public.create_hacienda_with_check($1)", {name});
  }
  // The owner is taken from auth.uid(), the caller's claims, so the row belongs to whichever user
  // is passed in. Returns the new lot's id.
  std::string lote(const char* user, const std::string& farm_id, const std::string& name) {
    return as(user,
              "INSERT INTO lotes (user_id, hacienda_id, nombre) VALUES (auth.uid(), $1, $2) "
              "RETURNING id",
              {farm_id, name});
  }
  // Returns the new animal's id. The animal starts without a lot or a mother, and a refused insert
  // surfaces as a DbError, which the ear tag test catches.
  std::string animal(const char* user, const std::string& farm_id, const std::string& code) {
    return as(user,
              "INSERT INTO animals (user_id, hacienda_id, code) VALUES (auth.uid(), $1, $2) "
              "RETURNING id",
              {farm_id, code});
  }
  // Joins lot id and lot name into one "id|name" string, so a single comparison checks that both
  // agree. Each NULL becomes "-", since joining text with NULL would make the whole result NULL.
  // It reads as Ana, so it serves only for animals she can see.
  std::string lot_of(const std::string& animal_id) {
    return as(kAna,
              "SELECT coalesce(current_lote_id::text, '-') || '|' || coalesce(current_lote, '-') "
              "FROM animals WHERE id = $1",
              {animal_id});
  }
};

TEST_F(FarmSchema, CreatingFarmsNamesBlankOnesAndMakesOnlyTheFirstDefault) {
  farm(kAna, "  ");
  farm(kAna, "La Esperanza");
  // The flag is joined into text, which prints it as true or false. Ordering by created_at puts
  // the blank-named farm first, so the expected string also proves that the second farm did not
  // take over the default.
  EXPECT_EQ(
      as(kAna,
         "SELECT string_agg(nombre || ':' || is_default, ',' ORDER BY created_at) FROM haciendas"),
      "Mi Hacienda:true,La Esperanza:false");
  // A name of 101 characters is refused with 22001, the code for a string that is too long, not
  // cut to fit.
  EXPECT_EQ(
      sqlstate_of(kAna, "SELECT public.create_hacienda_with_check($1)", {std::string(101, 'x')}),
      "22001");
  // Another account's farms are filtered out without an error, so Beto gets a count of zero.
  EXPECT_EQ(as(kBeto, "SELECT count(*) FROM haciendas"), "0");
}

// Takes one animal through a chain of lot changes in which each step starts from the state the
// previous one left, so the order of the statements matters.
TEST_F(FarmSchema, LotIdAndLotNameNeverDriftApart) {
  const auto finca = farm(kAna, "Finca");
  const auto otra = farm(kAna, "Otra");
  const auto secas = lote(kAna, finca, "Vacas Secas");
  // This lot is Ana's too, only in her other farm. The refusal further down therefore rests on the
  // farm and not on the account.
  const auto ajena = lote(kAna, otra, "Ajena");
  const auto a1 = animal(kAna, finca, "A1");

  // A name alone finds the farm's lot of that name, whatever its case.
  as(kAna, "UPDATE animals SET current_lote = ' vacas secas ' WHERE id = $1", {a1});
  // The typed name had outer spaces and lower case; the animal ends up with the lot's own spelling
  // as well as its id.
  EXPECT_EQ(lot_of(a1), secas + "|Vacas Secas");
  // A name that is no lot keeps no id.
  as(kAna, "UPDATE animals SET current_lote = 'Potrero 3' WHERE id = $1", {a1});
  // The statement wrote only the name, yet the id from the step before is gone. Left in place, it
  // would pair the id of one lot with the name of another.
  EXPECT_EQ(lot_of(a1), "-|Potrero 3");
  // An id brings its name; renaming the lot renames it on the animal.
  as(kAna, "UPDATE animals SET current_lote_id = $2 WHERE id = $1", {a1, secas});
  // Only the lot's row is written here; the name stored on the animal has to follow by itself.
  as(kAna, "UPDATE lotes SET nombre = 'Secas' WHERE id = $1", {secas});
  EXPECT_EQ(lot_of(a1), secas + "|Secas");
  // A lot of another farm is refused and changes nothing.
  EXPECT_EQ(sqlstate_of(kAna, "UPDATE animals SET current_lote_id = $2 WHERE id = $1", {a1, ajena}),
            "23514");
  // The refused update left both halves as they were, id and name.
  EXPECT_EQ(lot_of(a1), secas + "|Secas");
  // A lot row that still holds an animal is not deleted straight from its table: the lot list's
  // delete moves its animals out first.
  EXPECT_EQ(sqlstate_of(kAna, "DELETE FROM lotes WHERE id = $1", {secas}), "23514");
  EXPECT_EQ(lot_of(a1), secas + "|Secas");
}

TEST_F(FarmSchema, DeleteLoteClearsItsAnimalsAndOnlyTheOwnersLot) {
  const auto finca = farm(kAna, "Finca");
  const auto lot = lote(kAna, finca, "Ordeño");
  const auto a1 = animal(kAna, finca, "A1");
  const auto a2 = animal(kAna, finca, "A2");
  // Without a WHERE the update takes every animal Ana can reach, here A1 and A2, so both are in
  // the lot before it is deleted.
  as(kAna, "UPDATE animals SET current_lote_id = $1", {lot});

  // Beto gets P0002, "no data found", rather than a permission error, and the next check shows
  // that the animal kept its lot.
  EXPECT_EQ(sqlstate_of(kBeto, "SELECT public.delete_lote($1)", {lot}), "P0002");
  EXPECT_EQ(lot_of(a1), lot + "|Ordeño");

  // The function returns how many animals it took out of the lot, here both of them.
  EXPECT_EQ(as(kAna, "SELECT public.delete_lote($1)", {lot}), "2");
  EXPECT_EQ(lot_of(a1), "-|-");
  EXPECT_EQ(lot_of(a2), "-|-");
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM lotes"), "0");
}

// Covers the bulk move's returned count, its event log and its refusals. The later cases rely on
// where the earlier calls left the animals.
TEST_F(FarmSchema, BulkMoveSetsLotWritesOneEventPerChangeAndRefusesForeignIds) {
  const auto finca = farm(kAna, "Finca");
  const auto lot = lote(kAna, finca, "Mautas");
  const auto a1 = animal(kAna, finca, "A1");
  const auto a2 = animal(kAna, finca, "A2");
  // A PostgreSQL array written as text, {id,id}, which the statement casts to uuid[]. The ids need
  // no quotes inside the braces because a uuid holds no comma, brace or space.
  const std::string ids = "{" + a1 + "," + a2 + "}";
  // $2 is the target lot, where NULL means out of any lot, and $3 is the farm. The result is the
  // number of animals whose lot really changed.
  const std::string move = "SELECT public.move_animals_to_lote($1::uuid[], $2, $3)";

  EXPECT_EQ(as(kAna, move, {ids, lot, finca}), "2");
  EXPECT_EQ(lot_of(a2), lot + "|Mautas");
  // Repeating the call changes and records nothing.
  EXPECT_EQ(as(kAna, move, {ids, lot, finca}), "0");
  // Runs after both calls, so a count of 2 shows that the repeat logged nothing. bool_and demands
  // that each event is marked as bulk and dated with the farm's own today, written as YYYY-MM-DD
  // text.
  EXPECT_EQ(
      as(kAna,
         "SELECT count(*) || '|' || min(payload->>'to_lote') || '|' || "
         "bool_and((payload->>'bulk')::boolean)"
         " || '|' || bool_and(occurred_at = to_char(public.farm_today(hacienda_id), 'YYYY-MM-DD')) "
         "FROM "
         "animal_events "
         "WHERE event_type = 'lote_change' AND source_module = 'inventory'"),
      "2|Mautas|true|true");

  // Beto can neither move Ana's animals nor move his own into her lot.
  const auto his_farm = farm(kBeto, "Suya");
  const auto his = animal(kBeto, his_farm, "B1");
  // std::nullopt is sent as NULL, so this would take Ana's animals out of their lot. Naming his
  // own farm does not give Beto a hold on them.
  EXPECT_EQ(sqlstate_of(kBeto, move, {ids, std::nullopt, his_farm}), "42501");
  // The reverse case: the animal is his, but the lot and the farm are hers.
  EXPECT_EQ(sqlstate_of(kBeto, move, {"{" + his + "}", lot, finca}), "42501");
  // One foreign id in the list stops the whole move.
  EXPECT_EQ(as(kAna, move, {ids, std::nullopt, finca}), "2");
  // The call before took both animals out of the lot, so "-|-" on A1 afterwards proves that not
  // even Ana's own animal in the mixed list was moved.
  EXPECT_EQ(sqlstate_of(kAna, move, {"{" + a1 + "," + his + "}", lot, finca}), "42501");
  EXPECT_EQ(lot_of(a1), "-|-");
  // A lot that is gone is refused rather than left dangling.
  as(kAna, "SELECT public.delete_lote($1)", {lot});
  // 23503 is the foreign key code: the lot's id is well formed but no row has it any more.
  EXPECT_EQ(sqlstate_of(kAna, move, {ids, lot, finca}), "23503");
}

// Gives the duplicate one row of each kind that must change hands (a calf, a note, an identifier
// and a death), then merges it and looks for each of them on the animal that is kept.
TEST_F(FarmSchema, MergeMovesEverythingAndFreesTheCode) {
  const auto finca = farm(kAna, "Finca");
  const auto keep = animal(kAna, finca, "A1");
  const auto dup = animal(kAna, finca, "A1-DUP");
  const auto calf = animal(kAna, finca, "C1");
  // Makes the duplicate the calf's mother, so the merge also has to redirect a link held in
  // another animal's row.
  as(kAna, "UPDATE animals SET mother_animal_id = $1 WHERE id = $2", {dup, calf});
  // A note written before the death below.
  as(kAna,
     "INSERT INTO animal_events (user_id, hacienda_id, animal_id, event_type, source_module, "
     "occurred_at) VALUES (auth.uid(), $1, $2, 'note', 'ficha', '2026-03-01')",
     {finca, dup});
  as(kAna,
     "INSERT INTO animal_identifiers (user_id, animal_id, identifier) VALUES (auth.uid(), $1, "
     "'X-9')",
     {dup});
  // A death record, which the page can only read, moves with the rest.
  as(kAna, "SELECT public.exit_animals(ARRAY[$1]::uuid[], $2, 'muerto', '2026-03-15')",
     {dup, finca});

  EXPECT_EQ(sqlstate_of(kBeto, "SELECT public.merge_animals($1, $2)", {keep, dup}), "42501");
  // $1 stands in both places, so the animal would be merged into itself; that is refused as an
  // invalid parameter, 22023.
  EXPECT_EQ(sqlstate_of(kAna, "SELECT public.merge_animals($1, $1)", {keep}), "22023");

  // The first id is the animal that stays, the second the one folded into it.
  as(kAna, "SELECT public.merge_animals($1, $2)", {keep, dup});
  // The note and the death's event.
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM animal_events WHERE animal_id = $1", {keep}), "2");
  // No WHERE is needed: the test stored a single identifier, so its row must now name the kept
  // animal.
  EXPECT_EQ(as(kAna, "SELECT animal_id FROM animal_identifiers"), keep);
  EXPECT_EQ(as(kAna, "SELECT animal_id FROM animal_deaths"), keep);
  EXPECT_EQ(as(kAna, "SELECT mother_animal_id FROM animals WHERE id = $1", {calf}), keep);
  // The duplicate's row stays in the table, marked as deleted and pointing at its successor. The
  // cast to text yields "true", where a bare boolean would be printed as "t".
  EXPECT_EQ(
      as(kAna,
         "SELECT (merged_into = $2 AND deleted_at IS NOT NULL)::text FROM animals WHERE id = $1",
         {dup, keep}),
      "true");
  // The merged record no longer holds its ear tag.
  animal(kAna, finca, "A1-DUP");
  // A second merge of the same pair is refused, because the duplicate is no longer a live animal.
  EXPECT_EQ(sqlstate_of(kAna, "SELECT public.merge_animals($1, $2)", {keep, dup}), "42501");
}

TEST_F(FarmSchema, EarTagIsUniqueAmongLiveAnimalsOfAnAccount) {
  const auto finca = farm(kAna, "Finca");
  const auto a1 = animal(kAna, finca, "AR-1");
  // Caught by hand instead of through sqlstate_of, because the index name in the message is
  // checked along with the code.
  try {
    animal(kAna, finca, "AR-1");
    // Reached only if the insert went through. FAIL ends the test there, so the steps below never
    // run on two live animals with one tag.
    FAIL() << "a second live AR-1 was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.sqlstate(), "23505");
    EXPECT_NE(std::string(e.what()).find("animals_user_code_live_unique"), std::string::npos);
  }
  // Another account may use the same tag.
  animal(kBeto, farm(kBeto, "Suya"), "AR-1");
  // Setting deleted_at is enough to release the tag: the row stays, and the next insert of AR-1
  // succeeds.
  as(kAna, "UPDATE animals SET deleted_at = now() WHERE id = $1", {a1});
  animal(kAna, finca, "AR-1");
  // An empty code, one of spaces only and one of 101 characters all break a check, 23514. The code
  // is added to the failure message to tell which of them got through.
  for (const std::string& bad : {std::string(), std::string("   "), std::string(101, '7')}) {
    EXPECT_EQ(
        sqlstate_of(kAna,
                    "INSERT INTO animals (user_id, hacienda_id, code) VALUES (auth.uid(), $1, $2)",
                    {finca, bad}),
        "23514")
        << "code '" << bad << "'";
  }
}

// Beto owns nothing during the first half, so any row he counts or changes there would be Ana's.
// He gets a farm and an animal only afterwards, for the cases that need rows of his own.
TEST_F(FarmSchema, AnotherAccountNeitherSeesNorChangesTheRows) {
  const auto finca = farm(kAna, "Finca");
  const auto lot = lote(kAna, finca, "Ordeño");
  const auto a1 = animal(kAna, finca, "A1");
  as(kAna,
     "INSERT INTO animal_events (user_id, hacienda_id, animal_id, event_type, source_module) "
     "VALUES (auth.uid(), $1, $2, 'note', 'ficha')",
     {finca, a1});
  as(kAna,
     "INSERT INTO animal_identifiers (user_id, animal_id, identifier) VALUES (auth.uid(), $1, 'X')",
     {a1});

  // Table names cannot be bound as parameters, so they are joined into the statement from this
  // fixed list.
  for (const char* table :
       {"haciendas", "lotes", "animals", "animal_events", "animal_identifiers"}) {
    EXPECT_EQ(as(kBeto, std::string("SELECT count(*) FROM ") + table), "0") << table;
  }
  // The CTE returns one row per farm updated, so the count says how many were touched. Rows hidden
  // from Beto simply do not match: the result is 0, not an error.
  EXPECT_EQ(as(kBeto,
               "WITH u AS (UPDATE haciendas SET nombre = 'Mía' WHERE id = $1 RETURNING 1) "
               "SELECT count(*) FROM u",
               {finca}),
            "0");
  EXPECT_EQ(
      as(kBeto, "WITH u AS (UPDATE animals SET code = 'Z' RETURNING 1) SELECT count(*) FROM u"),
      "0");
  EXPECT_EQ(
      as(kBeto, "WITH u AS (UPDATE lotes SET nombre = 'Z' RETURNING 1) SELECT count(*) FROM u"),
      "0");
  EXPECT_EQ(as(kBeto, "WITH u AS (DELETE FROM animals RETURNING 1) SELECT count(*) FROM u"), "0");
  // Writing into her farm, onto her animal or pointing at her rows is refused.
  const auto mine = farm(kBeto, "Suya");
  const auto b1 = animal(kBeto, mine, "B1");
  EXPECT_EQ(
      sqlstate_of(kBeto,
                  "INSERT INTO animals (user_id, hacienda_id, code) VALUES (auth.uid(), $1, 'B2')",
                  {finca}),
      "42501");
  EXPECT_EQ(sqlstate_of(kBeto,
                        "INSERT INTO animal_events (user_id, animal_id, event_type, source_module) "
                        "VALUES (auth.uid(), $1, 'note', 'ficha')",
                        {a1}),
            "42501");
  // The animal updated is his own; only the mother is hers. He gets the same 23503 as for a mother
  // that does not exist.
  EXPECT_EQ(sqlstate_of(kBeto, "UPDATE animals SET mother_animal_id = $1 WHERE id = $2", {a1, b1}),
            "23503");
  EXPECT_EQ(sqlstate_of(kBeto, "UPDATE animals SET current_lote_id = $1 WHERE id = $2", {lot, b1}),
            "23503");
  // Beto may change his own farm but may not hand it to another account.
  EXPECT_EQ(sqlstate_of(kBeto, "UPDATE haciendas SET user_id = $1 WHERE id = $2", {kAna, mine}),
            "42501");
  // Reads back as Ana that the attempts above left her farm's name and her animal's code alone.
  EXPECT_EQ(as(kAna, "SELECT nombre FROM haciendas"), "Finca");
  EXPECT_EQ(as(kAna, "SELECT code FROM animals"), "A1");
}

TEST_F(FarmSchema, ReportPresetsAreSharedByTheFarmOwnerAndDeletedByTheirAuthor) {
  const auto finca = farm(kAna, "Finca");
  // $1 is the name, $2 the farm and $3 whether it is shared. The call returns the preset's id,
  // which the tests use to tell a replacement from a new row.
  const std::string save =
      "SELECT id FROM public.save_report_preset('animals', $1, '{\"mode\":\"all\"}', $2, $3)";
  // Saved with spaces around the name and then without them: getting the same id back shows that
  // the two names count as one.
  const auto shared = as(kAna, save, {" Vacas ", finca, "true"});
  // Saving the same name again replaces the preset.
  EXPECT_EQ(as(kAna, save, {"Vacas", finca, "true"}), shared);
  EXPECT_EQ(as(kAna,
               "SELECT string_agg(name || ':' || is_shared, ',') FROM "
               "public.list_report_presets('animals', $1)",
               {finca}),
            "Vacas:true");

  // Beto neither sees her farm's presets, nor shares into her farm, nor deletes hers.
  EXPECT_EQ(as(kBeto, "SELECT count(*) FROM public.list_report_presets('animals', $1)", {finca}),
            "0");
  // Sharing into a farm that is not his is refused outright, while deleting her preset below
  // answers P0002, as if it were not there.
  EXPECT_EQ(sqlstate_of(kBeto, save, {"Mío", finca, "true"}), "42501");
  EXPECT_EQ(sqlstate_of(kBeto, "SELECT public.delete_report_preset($1)", {shared}), "P0002");
  EXPECT_EQ(sqlstate_of(kAna, save, {"  ", finca, "false"}), "22023");

  as(kAna, "SELECT public.delete_report_preset($1)", {shared});
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM report_presets"), "0");
}

// Follows one farm through preview, trash, restore and purge. Each stage needs the state before
// it, so the order of the calls is part of the test.
TEST_F(FarmSchema, FarmTrashHidesRestoresAndPurgesAFarmWithItsRows) {
  const auto home = farm(kAna, "Casa");
  const auto away = farm(kAna, "Lejos");
  lote(kAna, away, "Ordeño");
  const auto cow = animal(kAna, away, "L-1");
  const auto gone = animal(kAna, away, "L-2");
  as(kAna,
     "INSERT INTO animal_events (user_id, hacienda_id, animal_id, event_type, source_module) "
     "VALUES (auth.uid(), $1, $2, 'note', 'ficha')",
     {away, cow});
  // L-2 was deleted a day before its farm, so the preview must not count it and the restore must
  // not bring it back.
  as(kAna, "UPDATE animals SET deleted_at = now() - interval '1 day' WHERE id = $1", {gone});

  EXPECT_EQ(as(kAna, "SELECT public.hacienda_delete_preview($1)::text", {away}),
            R"({"lotes": 1, "animals": 1, "animal_events": 1})");
  // Each of the four functions must refuse Beto. This runs while the farm is still live and full,
  // so a call that got through would upset the steps below.
  for (const char* fn : {"hacienda_delete_preview", "delete_hacienda_cascade",
                         "restore_hacienda_cascade_v2", "purge_hacienda_cascade"}) {
    EXPECT_EQ(sqlstate_of(kBeto, std::string("SELECT public.") + fn + "($1)", {away}), "42501")
        << fn;
  }

  // Deleting the default farm moves it and its rows out of sight and promotes the other farm.
  as(kAna, "UPDATE haciendas SET is_default = (id = $1)", {away});
  as(kAna, "SELECT public.delete_hacienda_cascade($1)", {away});
  EXPECT_EQ(as(kAna, "SELECT string_agg(nombre || ':' || is_default, ',') FROM haciendas"),
            "Casa:true");
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM animals WHERE hacienda_id = $1", {away}), "0");
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM lotes"), "0");
  // Three rows are one lot, one live animal and one event; 30 is the number of days left right
  // after the delete.
  EXPECT_EQ(as(kAna,
               "SELECT nombre || '|' || row_count || '|' || days_remaining FROM "
               "public.list_hacienda_trash()"),
            "Lejos|3|30");
  // The last live farm stays.
  EXPECT_EQ(sqlstate_of(kAna, "SELECT public.delete_hacienda_cascade($1)", {home}), "23514");
  // A live farm is not purged.
  EXPECT_EQ(sqlstate_of(kAna, "SELECT public.purge_hacienda_cascade($1)", {home}), "23514");

  EXPECT_EQ(as(kAna, "SELECT public.restore_hacienda_cascade_v2($1)->>'success'", {away}), "true");
  // Only L-1 is live again: the restore brings back what went with the farm, not what had been
  // deleted earlier.
  EXPECT_EQ(
      as(kAna, "SELECT string_agg(code, ',' ORDER BY code) FROM animals WHERE deleted_at IS NULL"),
      "L-1");
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM lotes"), "1");

  // The farm has to go back to the trash first, as a live one cannot be purged.
  as(kAna, "SELECT public.delete_hacienda_cascade($1)", {away});
  as(kAna, "SELECT public.purge_hacienda_cascade($1)", {away});
  // Asked on the connection itself, not as Ana: she already counted 0 while the farm was only in
  // the trash, so her view could not tell hidden rows from purged ones.
  auto left = db::exec(conn.get(), "SELECT count(*) FROM animals WHERE hacienda_id = $1", {away});
  EXPECT_EQ(db::text(left.get(), 0, 0), "0");
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM public.list_hacienda_trash()"), "0");

  // A farm whose 30 days ran out is gone at the next look at the trash.
  const auto old = farm(kAna, "Vieja");
  animal(kAna, old, "V-1");
  as(kAna, "SELECT public.delete_hacienda_cascade($1)", {old});
  // Ages the farm to 31 days in the trash, one past its 30, without waiting. Listing the trash
  // comes next and the row is looked for after that, because the listing is what clears it.
  db::exec(conn.get(), "UPDATE haciendas SET deleted_at = now() - interval '31 days' WHERE id = $1",
           {old});
  EXPECT_EQ(as(kAna, "SELECT count(*) FROM public.list_hacienda_trash()"), "0");
  left = db::exec(conn.get(), "SELECT count(*) FROM haciendas WHERE id = $1", {old});
  EXPECT_EQ(db::text(left.get(), 0, 0), "0");
}

TEST_F(FarmSchema, ACalfAndItsMotherGoInOneInsertInAnyOrder) {
  const auto finca = farm(kAna, "Finca");
  // An id chosen in advance, so that the calf's row can name its mother in the very statement that
  // creates her.
  const std::string mother = "00000000-0000-4000-8000-0000000000f1";
  as(kAna,
     "INSERT INTO animals (id, user_id, hacienda_id, code, mother_animal_id) VALUES "
     "(gen_random_uuid(), auth.uid(), $1, 'CRIA-1', $2), ($2, auth.uid(), $1, 'MADRE-1', NULL)",
     {finca, mother});
  EXPECT_EQ(as(kAna, "SELECT mother_animal_id FROM animals WHERE code = 'CRIA-1'"), mother);
  // The counterpart: a mother id that no row has is still refused, so accepting any order does not
  // mean accepting any id.
  EXPECT_EQ(sqlstate_of(kAna,
                        "INSERT INTO animals (user_id, hacienda_id, code, mother_animal_id) "
                        "VALUES (auth.uid(), $1, 'CRIA-2', gen_random_uuid())",
                        {finca}),
            "23503");
}

}  // namespace
}  // namespace corralix::cloud
