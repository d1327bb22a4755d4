// The two roads to today's schema: a new database migrated from nothing, and a database made by
// the release before functions moved out of the migrations (a pg_dump with rows in every table),
// upgraded. Both must reach the same catalog, and the upgrade must keep every row.
#include <gtest/gtest.h>

#include <glob.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "db/migrations.hpp"
#include "empty_database.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud {
namespace {

using schema_tests::EmptyDatabase;

// One line per object of every schema that is not PostgreSQL's own: functions with their
// bodies, tables and columns, constraints, indexes, triggers, policies, comments and grants.
// A dump and restore leaves out a table owner's own rights and brackets a check constraint
// otherwise, so the comparison leaves out both.
constexpr const char* kCatalog = R"sql(
with ns as (select oid, nspname from pg_namespace
            where nspname not in ('pg_catalog', 'information_schema', 'pg_toast')
              and nspname not like 'pg_temp%' and nspname not like 'pg_toast_temp%')
select line from (
  select 'schema ' || n.nspname || ' acl=' || coalesce((select string_agg(a::text, ',' order by a::text) from unnest(n2.nspacl) a), '') as line
    from ns n join pg_namespace n2 on n2.oid = n.oid
  union all
  select 'function ' || n.nspname || '.' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') acl='
         || coalesce((select string_agg(a::text, ',' order by a::text) from unnest(p.proacl) a), '')
         || ' comment=' || coalesce(obj_description(p.oid, 'pg_proc'), '') || E'\n' || pg_get_functiondef(p.oid)
    from pg_proc p join ns n on n.oid = p.pronamespace where p.prokind in ('f', 'p', 'w')
  union all
  select 'relation ' || n.nspname || '.' || c.relname || ' kind=' || c.relkind::text || ' rls=' || c.relrowsecurity::text || c.relforcerowsecurity::text
         || ' acl=' || coalesce((select string_agg(a::text, ',' order by a::text) from unnest(c.relacl) a where a::text not like 'postgres=%'), '')
         || ' comment=' || coalesce(obj_description(c.oid, 'pg_class'), '')
         || coalesce(E'\n' || pg_get_viewdef(c.oid), '')
    from pg_class c join ns n on n.oid = c.relnamespace where c.relkind in ('r', 'p', 'v', 'm', 'S', 'f')
  union all
  select 'column ' || n.nspname || '.' || c.relname || '.' || a.attname || ' #' || a.attnum || ' ' || format_type(a.atttypid, a.atttypmod)
         || case when a.attnotnull then ' not null' else '' end || coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), '')
         || case when a.attidentity::text <> '' then ' identity ' || a.attidentity::text else '' end
         || case when a.attgenerated::text <> '' then ' generated' else '' end
         || ' acl=' || coalesce((select string_agg(x::text, ',' order by x::text) from unnest(a.attacl) x), '')
    from pg_attribute a join pg_class c on c.oid = a.attrelid join ns n on n.oid = c.relnamespace
    left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
    where a.attnum > 0 and not a.attisdropped and c.relkind in ('r', 'p', 'v', 'm', 'f')
  union all
  select 'constraint ' || n.nspname || '.' || coalesce(c.relname, t.typname) || '.' || k.conname || ' ' || translate(pg_get_constraintdef(k.oid), '()', '')
    from pg_constraint k join ns n on n.oid = k.connamespace
    left join pg_class c on c.oid = k.conrelid left join pg_type t on t.oid = k.contypid
  union all
  select 'index ' || pg_get_indexdef(i.indexrelid)
    from pg_index i join pg_class c on c.oid = i.indexrelid join ns n on n.oid = c.relnamespace
  union all
  select 'trigger ' || pg_get_triggerdef(t.oid) || ' enabled=' || t.tgenabled::text
    from pg_trigger t join pg_class c on c.oid = t.tgrelid join ns n on n.oid = c.relnamespace
    where not t.tgisinternal
  union all
  select 'event trigger ' || e.evtname || ' ' || e.evtevent || ' ' || e.evtfoid::regprocedure::text || ' ' || e.evtenabled::text
    || ' tags=' || coalesce(array_to_string(e.evttags, ','), '')
    from pg_event_trigger e
  union all
  select 'policy ' || schemaname || '.' || tablename || '.' || policyname || ' ' || permissive || ' ' || roles::text
         || ' ' || cmd || ' using=' || coalesce(qual, '') || ' check=' || coalesce(with_check, '')
         || ' comment=' || coalesce((select obj_description(p.oid, 'pg_policy') from pg_policy p
                                     join pg_class c on c.oid = p.polrelid join pg_namespace n on n.oid = c.relnamespace
                                     where n.nspname = schemaname and c.relname = tablename and p.polname = policyname), '')
    from pg_policies
  union all
  select 'type ' || n.nspname || '.' || t.typname || ' ' || t.typtype::text
         || coalesce(' ' || (select string_agg(enumlabel, ',' order by enumsortorder) from pg_enum where enumtypid = t.oid), '')
    from pg_type t join ns n on n.oid = t.typnamespace where t.typtype in ('e', 'd')
  union all
  select 'extension ' || extname || ' ' || extversion from pg_extension
) all_lines order by line
)sql";

// Runs the catalog query and keeps its order, so two databases with the same objects give equal
// vectors. An entry can span several lines of text, since functions and views bring their whole
// definition along.
std::vector<std::string> catalog(PGconn* conn) {
  auto r = db::exec(conn, kCatalog);
  std::vector<std::string> lines;
  for (int i = 0; i < db::rows(r.get()); ++i) lines.push_back(db::text(r.get(), i, 0));
  return lines;
}

// Rows per table of the schemas the page's data lives in.
std::map<std::string, long> row_counts(PGconn* conn) {
  auto tables = db::exec(conn,
                         "SELECT format('%I.%I', n.nspname, c.relname) FROM pg_catalog.pg_class c "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind = 'r' AND n.nspname IN ('public', 'auth', 'storage')");
  std::map<std::string, long> counts;
  for (int i = 0; i < db::rows(tables.get()); ++i) {
    const std::string table = db::text(tables.get(), i, 0);
    // Counts the rows themselves instead of reading the planner's statistics, which are only
    // estimates and could hide a lost row.
    auto n = db::exec(conn, "SELECT count(*) FROM " + table);
    counts[table] = std::stol(db::text(n.get(), 0, 0));
  }
  return counts;
}

// glob returns its matches sorted, so the last one is taken: with 16 and 17 installed, that is the
// path under 17. Without a match the result is empty, which the caller reports.
std::string newest_pg_restore() {
  glob_t found{};
  std::string newest;
  if (glob("/usr/lib/postgresql/*/bin/pg_restore", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
    newest = found.gl_pathv[found.gl_pathc - 1];
  // The path was copied into a std::string above, so it outlives the list freed here. Starting
  // found as all zeros keeps this call valid when glob matched nothing.
  globfree(&found);
  return newest;
}

// Restores the dump made by the release before definitions into an empty database.
void restore_older_release(const EmptyDatabase& database) {
  // The checks here are ASSERTs, which return from the function when they fail; googletest allows
  // them only in functions that return void.
  const std::string pg_restore = newest_pg_restore();
  ASSERT_FALSE(pg_restore.empty()) << "pg_restore is not installed";
  // The quotes keep the shell from splitting the paths and the connection string at spaces. The
  // dump's path is a macro joined to the literals beside it, so it must be defined as a string
  // literal. With --exit-on-error, pg_restore stops at the first failing statement instead of
  // carrying on with a partial restore.
  const std::string command = "'" + pg_restore + "' --exit-on-error --dbname='" +
                              database.conninfo() + "' '" CORRALIX_OLDER_RELEASE_DUMP "'";
  // Zero means that the shell ran and pg_restore succeeded; the command is printed otherwise,
  // ready to be run by hand.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Lines only in `a`, for a readable failure.
std::vector<std::string> only_in(const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
  // A multiset, so repeated lines are matched one for one: with a = {x, x, y} and b = {x}, the
  // result is {x, y}. A plain set would lose the second x.
  std::multiset<std::string> other(b.begin(), b.end());
  std::vector<std::string> out;
  for (const auto& line : a) {
    // Erasing through the iterator removes a single copy; erasing by value would drop every equal
    // line at once.
    auto it = other.find(line);
    if (it == other.end())
      out.push_back(line);
    else
      other.erase(it);
  }
  return out;
}

// Entries can contain line breaks of their own, so a ruled line marks where each one ends.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n----\n";
  return out;
}

// Restores the old dump, counts its rows, upgrades it and compares first the rows, then the
// figures derived from them, and last the whole catalog with that of a new database.
TEST(SchemaRoads, AnUpgradedDatabaseKeepsEveryRowAndReachesTheNewDatabasesSchema) {
  testing::TempDatabase fresh;
  EmptyDatabase older("older_release");
  restore_older_release(older);
  auto conn = older.connect();
  // Taken before the upgrade, as it is the only record of what the dump held.
  const auto before = row_counts(conn.get());
  for (const auto& [table, n] : before) {
    // Skips names that do not start with "public.": tables in auth and storage are counted and
    // compared later, but may be empty in the dump.
    if (table.rfind("public.", 0) != 0) continue;
    EXPECT_GT(n, 0) << table << " has no row in the dump";
  }

  const auto applied =
      db::apply_schema(conn.get(), db::builtin_migrations(), db::builtin_definitions());
  // The dump predates the definitions, so the upgrade has to apply every one of them.
  EXPECT_EQ(applied.definitions.size(), db::builtin_definitions().size());
  // Tables the upgrade makes are filled from the rows already stored; every other table keeps
  // exactly its rows.
  auto after = row_counts(conn.get());
  // These tables are checked and then removed from the map, so that the final comparison covers
  // only tables that existed before. Looking up a missing table yields 0, so one that was never
  // made fails here too.
  for (const char* table : {"public.milk_farm_day_totals", "public.milk_lactation_figures"}) {
    EXPECT_GT(after[table], 0) << table << " was not filled from the stored rows";
    after.erase(table);
  }
  // Every other table the upgrade makes starts empty.
  for (auto it = after.begin(); it != after.end();) {
    // A table known from the dump stays in the map for the comparison below. A new one is checked
    // for being empty and then removed; erase returns the next position, which is why only this
    // branch advances the iterator.
    if (before.count(it->first)) {
      ++it;
      continue;
    }
    EXPECT_EQ(it->second, 0) << it->first << " was made with rows";
    it = after.erase(it);
  }
  // With the new tables removed, both maps must agree in names and counts, so a table that the
  // upgrade dropped shows up here as well as a lost row.
  EXPECT_EQ(after, before);
  // Works out the day totals afresh from the weighings and compares them with the stored ones.
  // EXCEPT is taken in both directions, so a missing day, an extra day and a wrong figure all
  // leave a row, and 0 means that the two agree. The stored side is summed per owner, farm and
  // date first, so a day may be spread over several rows.
  auto unequal_days = db::exec(conn.get(), R"sql(
    with stored as (select owner_id, farm_id, date, sum(total_liters)::text, sum(record_count)
                    from public.milk_farm_day_totals group by 1, 2, 3),
         fresh as (select user_id, hacienda_id, date, sum(total_liters)::text, count(*)
                   from public.milk_weighing_records group by 1, 2, 3)
    select count(*) from ((table stored except table fresh) union all
                          (table fresh except table stored)) d)sql");
  EXPECT_EQ(db::text(unequal_days.get(), 0, 0), "0");
  // The same two-way comparison for each lactation's peak and latest weighing; weighings without a
  // lactation are left out. DISTINCT ON keeps the first row of each group, so the sort order
  // decides: with 12 litres on 1 March, 15 on 8 March, 15 on 15 March and 11 on 22 March, the peak
  // is 15 on 15 March, the later of the tie, and the last is 11 on 22 March.
  auto unequal_lactations = db::exec(conn.get(), R"sql(
    with stored as (select owner_id, farm_id, lactation_id, animal_id, peak_liters::text,
                           peak_date, last_liters::text, last_date
                    from public.milk_lactation_figures),
         fresh as (select p.user_id, p.hacienda_id, p.lactation_id, p.animal_id,
                          p.total_liters::text, p.date, n.total_liters::text, n.date
                   from (select distinct on (user_id, hacienda_id, lactation_id, animal_id) *
                         from public.milk_weighing_records where lactation_id is not null
                         order by user_id, hacienda_id, lactation_id, animal_id,
                                  total_liters desc, date desc) p
                   join (select distinct on (user_id, hacienda_id, lactation_id, animal_id) *
                         from public.milk_weighing_records where lactation_id is not null
                         order by user_id, hacienda_id, lactation_id, animal_id, date desc) n
                   using (user_id, hacienda_id, lactation_id, animal_id))
    select count(*) from ((table stored except table fresh) union all
                          (table fresh except table stored)) d)sql");
  EXPECT_EQ(db::text(unequal_lactations.get(), 0, 0), "0");

  // This database gets no schema call in this test: TempDatabase supplies it, and it stands for
  // the one made from nothing.
  auto fresh_conn = fresh.connect();
  const auto upgraded = catalog(conn.get());
  const auto made_new = catalog(fresh_conn.get());
  // Two empty lists would be equal as well, so this makes sure that the query really found the
  // schema before the comparison counts.
  EXPECT_GT(made_new.size(), 1000u);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both lists on a failure, over a
  // thousand entries each; the message shows only the lines that one side has and the other lacks.
  EXPECT_TRUE(upgraded == made_new)
      << "only after the upgrade:\n"
      << joined(only_in(upgraded, made_new)) << "\nonly in a new database:\n"
      << joined(only_in(made_new, upgraded));
}

}  // namespace
}  // namespace corralix::cloud
