/*
 * Sends whole requests through handle() to a temporary PostgreSQL database and checks statuses,
 * headers, bodies and what is left in the tables. Database, connection and schema cache are built
 * once and shared, so a change made by one test is seen by the next: the upsert test renames row 2
 * to "Sol II" and the row isolation test expects that name. The tests thus rely on running in the
 * order written. Those that cut or reset a connection, or count what it has prepared, open one of
 * their own.
 */
#include "rest/handler.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::rest {
namespace {

using nlohmann::json;

// These ids go into the sub claim. The fixture gives farm A and herd rows 1 to 3 to the first
// user, farm B and row 4 to the second.
constexpr const char* kUserA = "00000000-0000-0000-0000-00000000000a";
constexpr const char* kUserB = "00000000-0000-0000-0000-00000000000b";

// Details the tests lean on: user_id defaults to auth.uid(), so an insert without an owner passes
// the WITH CHECK rule; mother_id points back at rt_herd, so that table relates to itself in two
// directions; the two rt_pick functions differ in argument name; farm names are unique, for the
// conflict case. The final setval makes generated ids start at 101, clear of the explicit ids 1 to
// 4.
constexpr const char* kFixture = R"sql(
CREATE TABLE public.rt_farms (
  id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
  user_id uuid NOT NULL DEFAULT auth.uid(),
  name text NOT NULL UNIQUE);
CREATE TABLE public.rt_herd (
  id bigserial PRIMARY KEY,
  user_id uuid NOT NULL DEFAULT auth.uid(),
  farm_id uuid REFERENCES public.rt_farms (id),
  mother_id bigint REFERENCES public.rt_herd (id),
  name text NOT NULL,
  weight numeric,
  tags text[] NOT NULL DEFAULT '{}',
  note text DEFAULT 'sin nota');
ALTER TABLE public.rt_farms ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.rt_herd ENABLE ROW LEVEL SECURITY;
CREATE POLICY own ON public.rt_farms FOR ALL TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
CREATE POLICY own ON public.rt_herd FOR ALL TO authenticated
  USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());

CREATE FUNCTION public.rt_heavier(p_min numeric) RETURNS SETOF public.rt_herd
  LANGUAGE sql STABLE AS $$ SELECT * FROM public.rt_herd WHERE weight > p_min $$;
CREATE FUNCTION public.rt_total(p_farm uuid) RETURNS json
  LANGUAGE sql STABLE AS $$
    SELECT json_build_object('n', count(*)) FROM public.rt_herd WHERE farm_id = p_farm $$;
CREATE FUNCTION public.rt_pick(a integer) RETURNS text LANGUAGE sql AS $$ SELECT 'int' $$;
CREATE FUNCTION public.rt_pick(b text) RETURNS text LANGUAGE sql AS $$ SELECT 'text' $$;
CREATE FUNCTION public.rt_rename(p_id bigint, p_name text) RETURNS void
  LANGUAGE sql AS $$ UPDATE public.rt_herd SET name = p_name WHERE id = p_id $$;
CREATE FUNCTION public.rt_nap() RETURNS text LANGUAGE sql AS $$ SELECT 'ok' FROM pg_sleep(0.3) $$;
CREATE FUNCTION public.rt_patient_nap() RETURNS text LANGUAGE sql SET statement_timeout = '5s'
  AS $$ SELECT 'ok' FROM pg_sleep(0.3) $$;
CREATE FUNCTION public.rt_hasty_nap() RETURNS text LANGUAGE sql SET statement_timeout = '100ms'
  AS $$ SELECT 'ok' FROM pg_sleep(1) $$;

INSERT INTO public.rt_farms (id, user_id, name) VALUES
  ('f0000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000a', 'La Esperanza'),
  ('f0000000-0000-0000-0000-00000000000b', '00000000-0000-0000-0000-00000000000b', 'El Bosque');
INSERT INTO public.rt_herd (id, user_id, farm_id, mother_id, name, weight, tags) VALUES
  (1, '00000000-0000-0000-0000-00000000000a', 'f0000000-0000-0000-0000-00000000000a', NULL, 'Luna', 450, '{lechera}'),
  (2, '00000000-0000-0000-0000-00000000000a', 'f0000000-0000-0000-0000-00000000000a', 1, 'Sol', 120, '{}'),
  (3, '00000000-0000-0000-0000-00000000000a', 'f0000000-0000-0000-0000-00000000000a', 1, 'Estrella 50%_off', 130, '{}'),
  (4, '00000000-0000-0000-0000-00000000000b', 'f0000000-0000-0000-0000-00000000000b', NULL, 'Bufala', 600, '{}');
SELECT setval('public.rt_herd_id_seq', 100);
)sql";

// Holds what the suite shares and the two helpers, send for the raw answer and get for parsed
// JSON.
class RestHandler : public ::testing::Test {
 protected:
  // The order is fixed: the connection needs the database, and the cache is read over the
  // connection. Tables made after this point are not in the cache.
  static void SetUpTestSuite() {
    database_ = new testing::TempDatabase(kFixture);
    conn_ = new db::Connection(database_->connect());
    cache_ = new SchemaCache(load_schema_cache(conn_->get()));
  }
  // Reverse order of creation, so the connection is gone before the database it was opened on.
  static void TearDownTestSuite() {
    delete cache_;
    delete conn_;
    delete database_;
  }

  // Sets role and claims only. Tests about sessions or time-outs fill those fields in on their own
  // copy.
  static Caller user(const char* id) {
    return Caller{"authenticated", json{{"sub", id}, {"role", "authenticated"}}.dump()};
  }

  // Defaults to user A and default settings. Header names must be given in lower case, since the
  // request reader looks them up that way.
  HttpResponse send(const std::string& method, const std::string& target,
                    const std::string& body = "", std::map<std::string, std::string> headers = {},
                    const Caller& caller = user(kUserA), RestSettings settings = {}) {
    HttpRequest req;
    req.method = method;
    // Splits at the first question mark: "/rt_herd?id=eq.1" gives path "/rt_herd" and query
    // "id=eq.1". The text is passed on undecoded, so tests write their own percent escapes.
    const auto q = target.find('?');
    req.path = target.substr(0, q);
    req.query = q == std::string::npos ? "" : target.substr(q + 1);
    req.headers = std::move(headers);
    req.body = body;
    // All these requests use one connection, so each must leave it outside a transaction for the
    // next.
    return handle(req, caller, conn_->get(), *cache_, settings);
  }

  // Any status below 300 passes, 206 included.
  json get(const std::string& target, const Caller& caller = user(kUserA)) {
    const auto r = send("GET", target, "", {}, caller);
    EXPECT_LT(r.status, 300) << target << " " << r.body;
    // Parsing without exceptions yields a discarded value for a bad body, so the caller's
    // comparison fails instead of the test ending in a throw.
    return json::parse(r.body, nullptr, false);
  }

  // Static because gtest makes a new fixture object for each test while the suite set-up runs
  // once.
  static testing::TempDatabase* database_;
  static db::Connection* conn_;
  static SchemaCache* cache_;
};

testing::TempDatabase* RestHandler::database_ = nullptr;
db::Connection* RestHandler::conn_ = nullptr;
SchemaCache* RestHandler::cache_ = nullptr;

TEST_F(RestHandler, SchemaCacheReadsTablesKeysAndFunctions) {
  const Table* herd = cache_->table("rt_herd");
  ASSERT_NE(herd, nullptr);
  EXPECT_EQ(herd->primary_key, std::vector<std::string>{"id"});
  EXPECT_EQ(herd->column("tags")->type, "text[]");
  // Overloads share one key, so the count is two entries under the same name.
  EXPECT_EQ(cache_->functions.count("rt_pick"), 2u);
  const Function& heavier = cache_->functions.find("rt_heavier")->second;
  // These two values send the function down the row-returning path of call_statement.
  EXPECT_TRUE(heavier.returns_set);
  EXPECT_EQ(heavier.returns, Function::Returns::Composite);
  EXPECT_EQ(heavier.args.at(0).name, "p_min");
}

// Shows three ways to name a relation: by table, by the foreign key column mother_id, which gives
// one object, and by table plus !mother_id, which gives the list of children.
TEST_F(RestHandler, ReadsWithEmbedsFiltersAndOrder) {
  const json rows =
      get("/rt_herd?select=id,nombre:name,farm:rt_farms(name),mother:mother_id(name),"
          "calves:rt_herd!mother_id(id)&weight=gte.100&order=id.desc&calves.order=id.desc");
  // Fatal on a mismatch, because the lines below index into rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            json::parse(R"({"id":3,"nombre":"Estrella 50%_off","farm":{"name":"La Esperanza"},
                                    "mother":{"name":"Luna"},"calves":[]})"));
  // With id.desc the last row is Luna, id 1. calves.order sorts inside the embed, so 3 comes
  // before 2.
  EXPECT_EQ(rows[2]["calves"], json::parse(R"([{"id":3},{"id":2}])"));
  // A missing single relation is null, while the missing list above is an empty array.
  EXPECT_TRUE(rows[2]["mother"].is_null());

  // !inner with a filter on the embedded column drops parents without a match.
  const json inner = get("/rt_farms?select=name,rt_herd!inner(name)&rt_herd.name=eq.Sol");
  // The filter narrows the embed as well: the farm has three animals but only Sol is listed.
  EXPECT_EQ(inner, json::parse(R"([{"name":"La Esperanza","rt_herd":[{"name":"Sol"}]}])"));
  EXPECT_EQ(get("/rt_farms?select=name,rt_herd!inner(name)&rt_herd.name=eq.Nadie").size(), 0u);
  // `embed=is.null` keeps the parents without a related row.
  EXPECT_EQ(get("/rt_herd?select=id,calves:rt_herd!mother_id(id)&calves=not.is.null"),
            json::parse(R"([{"id":1,"calves":[{"id":2},{"id":3}]}])"));
  // Empty parentheses embed nothing, so m can be filtered on yet does not appear in the answer.
  EXPECT_EQ(get("/rt_herd?select=id,m:mother_id()&m=is.null&order=id"),
            json::parse(R"([{"id":1}])"));
}

TEST_F(RestHandler, OperatorsAndLogicTrees) {
  // Fixes order=id, so results can be compared as plain vectors whatever order the filters would
  // give.
  const auto ids = [&](const std::string& query) {
    std::vector<int> out;
    for (const auto& row : get("/rt_herd?select=id&order=id&" + query)) out.push_back(row["id"]);
    return out;
  };
  using V = std::vector<int>;
  // The C++ string holds \%25, which decodes to \% and means a literal percent sign; \_ is a
  // literal underscore, and * is the wildcard. Only "Estrella 50%_off" fits.
  EXPECT_EQ(ids("name=ilike.*50\\%25\\_off*"), V{3});
  EXPECT_EQ(ids("name=like.*50\\%25x*"), V{});
  // An id without a row is no error; it just adds nothing.
  EXPECT_EQ(ids("id=in.(1,3,999)"), (V{1, 3}));
  EXPECT_EQ(ids("id=not.in.(1,3)"), V{2});
  EXPECT_EQ(ids("mother_id=is.null"), V{1});
  EXPECT_EQ(ids("tags=cs.{lechera}"), V{1});
  // Sol matches by name, Luna by both halves of the inner and: weight 450 and a leading L.
  EXPECT_EQ(ids("or=(name.eq.\"Sol\",and(weight.gt.400,name.like.L*))"), (V{1, 2}));
  // The quotes keep the comma and parentheses inside one value. No animal has that name, so only
  // the id branch matches.
  EXPECT_EQ(ids("or=(name.eq.\"a,b(c)\",id.eq.3)"), V{3});
  EXPECT_EQ(ids("not.or=(id.eq.1,id.eq.2)"), V{3});
  // A key given twice makes two filters that must both hold: 450 and 130 pass, 120 fails the lower
  // bound.
  EXPECT_EQ(ids("weight=gt.125&weight=lt.500"), (V{1, 3}));
}

TEST_F(RestHandler, CountsRangesAndHead) {
  auto r =
      send("GET", "/rt_herd?select=id&order=id&offset=1&limit=1", "", {{"prefer", "count=exact"}});
  // One row out of a counted three is a partial answer, hence 206. Offset 1 with one row gives the
  // range 1-1.
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.headers["content-range"], "1-1/3");
  EXPECT_EQ(json::parse(r.body), json::parse(R"([{"id":2}])"));

  r = send("HEAD", "/rt_herd?select=id", "", {{"prefer", "count=exact"}});
  EXPECT_EQ(r.status, 200);
  // Three rows from offset 0 end at 0 + 3 - 1 = 2. Nothing is left out, so the status stays 200,
  // and HEAD keeps the header while dropping the body.
  EXPECT_EQ(r.headers["content-range"], "0-2/3");
  EXPECT_TRUE(r.body.empty());

  r = send("GET", "/rt_herd?select=id&offset=10", "", {{"prefer", "count=exact"}});
  // Offset 10 lies past the counted total of 3. The handler can only tell this when a count was
  // asked for.
  EXPECT_EQ(r.status, 416);

  RestSettings capped;
  // The server's cap applies although the request names no limit: two of user A's three rows come
  // back.
  capped.max_rows = 2;
  r = send("GET", "/rt_herd?select=id", "", {}, user(kUserA), capped);
  EXPECT_EQ(json::parse(r.body).size(), 2u);
}

TEST_F(RestHandler, SingleObjectAnswers) {
  const std::map<std::string, std::string> single{{"accept", "application/vnd.pgrst.object+json"}};
  auto r = send("GET", "/rt_herd?select=name&id=eq.2", "", single);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(json::parse(r.body), json::parse(R"({"name":"Sol"})"));
  // No row and two rows are refused alike, since a single object needs exactly one.
  for (const char* query : {"id=eq.999", "id=lt.3"}) {
    r = send("GET", std::string("/rt_herd?select=name&") + query, "", single);
    EXPECT_EQ(r.status, 406) << query;
    EXPECT_EQ(json::parse(r.body)["code"], "PGRST116");
  }
  // r still holds the loop's last answer, so "id=lt.3", which matches rows 1 and 2, has to stay
  // the last query.
  EXPECT_NE(json::parse(r.body)["details"].get<std::string>().find("2 rows"), std::string::npos);
}

// The steps build on each other: rows made early are updated and deleted further down.
TEST_F(RestHandler, InsertUpsertUpdateDeleteInsideOwnRows) {
  const std::map<std::string, std::string> repr{{"prefer", "return=representation"}};
  auto r = send("POST", "/rt_herd?select=name,note,user_id", R"({"name":"Nube"})", repr);
  // Stops here on failure, with the server's answer printed, as the body would not hold the
  // expected row.
  ASSERT_EQ(r.status, 201) << r.body;
  // The owner comes from the column default auth.uid() and the note from its own default; neither
  // was sent.
  EXPECT_EQ(json::parse(r.body),
            json::parse(std::string(R"([{"name":"Nube","note":"sin nota","user_id":")") + kUserA +
                        "\"}]"));

  // An upsert that merges leaves the columns it doesn't name as they were.
  r = send("POST", "/rt_herd?on_conflict=id&columns=\"id\",\"name\"",
           R"([{"id":2,"name":"Sol II"},{"id":200,"name":"Nuevo"}])",
           {{"prefer", "resolution=merge-duplicates,return=representation"}});
  ASSERT_EQ(r.status, 201) << r.body;
  // Row 2 kept its weight of 120 through the merge. Row 200 did not exist, so the same request
  // inserted it.
  EXPECT_EQ(get("/rt_herd?select=name,weight&id=eq.2"),
            json::parse(R"([{"name":"Sol II","weight":120}])"));
  r = send("POST", "/rt_herd", R"({"id":2,"name":"ignored"})",
           {{"prefer", "resolution=ignore-duplicates"}});
  // An insert answers 201 even when the conflict made it write nothing; the next read shows the
  // row unchanged.
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(get("/rt_herd?select=name&id=eq.2")[0]["name"], "Sol II");

  // missing=default gives absent keys the column default instead of NULL.
  r = send("POST", "/rt_herd?columns=\"name\",\"note\"&select=note",
           R"([{"name":"A","note":"x"},{"name":"B"}])",
           {{"prefer", "missing=default,return=representation"}});
  EXPECT_EQ(json::parse(r.body), json::parse(R"([{"note":"x"},{"note":"sin nota"}])"));

  r = send("PATCH", "/rt_herd?id=eq.200", R"({"weight":99})", {{"prefer", "count=exact"}});
  EXPECT_EQ(r.status, 204);
  EXPECT_EQ(r.headers["content-range"], "*/1");
  // With a limit, only that many rows (in the given order) are touched.
  r = send("DELETE", "/rt_herd?name=in.(A,B,Nube,Nuevo)&order=name.desc&limit=1&select=name", "",
           repr);
  // By name descending, Nuevo comes first of the four, then Nube, B and A.
  EXPECT_EQ(json::parse(r.body), json::parse(R"([{"name":"Nuevo"}])"));
  r = send("DELETE", "/rt_herd?name=in.(A,B,Nube,Nuevo)&select=name&order=name", "", repr);
  // Removes Nube, B and A, the last rows this test added. Later tests count on user A having only
  // rows 1 to 3 again.
  EXPECT_EQ(json::parse(r.body).size(), 3u);

  r = send("POST", "/rt_farms", R"({"name":"La Esperanza"})");
  // Farm names are unique, and SQLSTATE 23505 (unique violation) is answered as a conflict.
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(json::parse(r.body)["code"], "23505");
}

// Acts as user B on user A's rows, then reads them back as A.
TEST_F(RestHandler, UsersCannotReachEachOthersRows) {
  const Caller b = user(kUserB);
  EXPECT_EQ(get("/rt_herd?select=id", b), json::parse(R"([{"id":4}])"));
  EXPECT_EQ(get("/rt_herd?select=id&id=eq.1", b).size(), 0u);
  EXPECT_EQ(get("/rt_farms?select=name,rt_herd(id)", b),
            json::parse(R"([{"name":"El Bosque","rt_herd":[{"id":4}]}])"));
  // The function runs with the caller's rights, so the row rules hold inside it too and B gets
  // only row 4.
  EXPECT_EQ(get("/rpc/rt_heavier?p_min=0&select=id", b), json::parse(R"([{"id":4}])"));

  auto r = send("PATCH", "/rt_herd?id=eq.1", R"({"name":"robada"})",
                {{"prefer", "return=representation"}}, b);
  // A row the policy hides just doesn't match: the answer is an empty list, not an error.
  EXPECT_EQ(json::parse(r.body).size(), 0u);
  r = send("DELETE", "/rt_herd?or=(id.eq.1,id.eq.2)", "", {}, b);
  // The delete's own answer is not looked at; the last read as user A shows whether it touched
  // anything.
  r = send("POST", "/rpc/rt_rename", R"({"p_id":1,"p_name":"robada"})", {}, b);
  // A void function answers 204 although its update matched no row.
  EXPECT_EQ(r.status, 204);
  // Writing a row stamped with someone else's id is refused by the row rules.
  r = send("POST", "/rt_herd", std::string(R"({"name":"x","user_id":")") + kUserA + "\"}", {}, b);
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(json::parse(r.body)["code"], "42501");
  // Both rows are still there under their names. "Sol II" comes from the upsert test, which must
  // have run before.
  EXPECT_EQ(get("/rt_herd?select=name&id=in.(1,2)&order=id"),
            json::parse(R"([{"name":"Luna"},{"name":"Sol II"}])"));

  const Caller anon{"anon", "{}"};
  r = send("GET", "/rt_herd", "", {}, anon);
  // Both outcomes are accepted: 401 if anon may not read the table at all, or an empty list, as
  // the policies name only authenticated.
  EXPECT_TRUE(r.status == 200 ? json::parse(r.body).empty() : r.status == 401) << r.body;
}

TEST_F(RestHandler, FunctionsByNamedArgumentsAndOverloads) {
  auto r = send("POST", "/rpc/rt_total", R"({"p_farm":"f0000000-0000-0000-0000-00000000000a"})");
  EXPECT_EQ(json::parse(r.body), json::parse(R"({"n":3})"));
  // The two overloads are told apart by argument name alone: a picks the integer one, b the text
  // one.
  r = send("POST", "/rpc/rt_pick", R"({"a":1})");
  // Compared as raw text: a single value is answered as JSON, so a string keeps its quotes.
  EXPECT_EQ(r.body, "\"int\"");
  r = send("POST", "/rpc/rt_pick", R"({"b":"x"})");
  EXPECT_EQ(r.body, "\"text\"");
  // p_min goes to the function, while select and order shape the rows it returns, embeds included.
  // Of the three animals only Luna, at 450, is above 300.
  EXPECT_EQ(get("/rpc/rt_heavier?p_min=300&select=name,farm:rt_farms(name)&order=name"),
            json::parse(R"([{"name":"Luna","farm":{"name":"La Esperanza"}}])"));
  // A GET call runs read-only: a function that writes is refused.
  r = send("GET", "/rpc/rt_rename?p_id=1&p_name=x");
  EXPECT_EQ(r.status, 405) << r.body;
}

// One request per row of a table, each with the status and code expected for it.
TEST_F(RestHandler, ErrorsCarryTheServiceCodes) {
  struct Case {
    const char* method;
    const char* target;
    const char* body;
    int status;
    const char* code;
    const char* message;
    // The default lets a case leave the hint out. A null message or hint means that field is not
    // compared.
    const char* hint = nullptr;
  };
  // Some cases need a word. Arguments sent as b, a are reported as (a, b). Embedding rt_herd in
  // itself is ambiguous because mother_id can be followed both ways, hence 300. "x.id" filters an
  // embed that was never selected. "id=eq.abc" is well formed for the grammar and is refused only
  // by PostgreSQL, as 22P02.
  const Case cases[] = {
      {"GET", "/nope", "", 404, "PGRST205",
       "Could not find the table 'public.nope' in the schema cache"},
      {"POST", "/rpc/nope", R"({"b":1,"a":2})", 404, "PGRST202",
       "Could not find the function public.nope(a, b) in the schema cache"},
      {"POST", "/rpc/rt_pick", R"({"c":1})", 404, "PGRST202", nullptr},
      {"GET", "/rt_hred", "", 404, "PGRST205", nullptr,
       "Perhaps you meant the table 'public.rt_herd'"},
      {"POST", "/rpc/rt_totl", "{}", 404, "PGRST202", nullptr,
       "Perhaps you meant to call the function public.rt_total"},
      {"GET", "/rt_herd?select=secret", "", 400, "42703", "column rt_herd.secret does not exist"},
      {"GET", "/rt_herd?select=id,rt_nothing(*)", "", 400, "PGRST200", nullptr},
      {"GET", "/rt_herd?select=id,rt_herd(*)", "", 300, "PGRST201", nullptr},
      {"GET", "/rt_herd?x.id=eq.1", "", 400, "PGRST108", nullptr},
      {"GET", "/rt_herd?id=zz.1", "", 400, "PGRST100", nullptr},
      {"GET", "/rt_herd?id=eq.abc", "", 400, "22P02", nullptr},
      {"POST", "/rt_herd", "{not json", 400, "PGRST102", nullptr},
      {"POST", "/rt_herd", R"({"nope":1})", 400, "PGRST204", nullptr},
      {"PUT", "/rt_herd", "", 405, "PGRST117", nullptr},
  };
  for (const auto& c : cases) {
    const auto r = send(c.method, c.target, c.body);
    EXPECT_EQ(r.status, c.status) << c.target << " " << r.body;
    const json error = json::parse(r.body);
    EXPECT_EQ(error["code"], c.code) << c.target;
    if (c.message) {
      EXPECT_EQ(error["message"], c.message);
    }
    if (c.hint) {
      EXPECT_EQ(error["hint"], c.hint);
    }
    // Both keys have to be present in the answer even when they hold no text.
    EXPECT_TRUE(error.contains("details") && error.contains("hint"));
  }
}

// Odd names must be refused as unknown or malformed, while odd values are ordinary data that
// matches nothing.
TEST_F(RestHandler, CraftedNamesAndValuesStayInert) {
  const char* names[] = {"id\";drop table rt_herd;--", "id);--", "id/**/", "íd", "id'"};
  for (const char* name : names) {
    HttpRequest req{"GET", "/rt_herd", std::string("select=") + name, {}, ""};
    EXPECT_EQ(handle(req, user(kUserA), conn_->get(), *cache_, {}).status, 400) << name;
    req.query = std::string(name) + "=eq.1";
    EXPECT_EQ(handle(req, user(kUserA), conn_->get(), *cache_, {}).status, 400) << name;
    req.path = std::string("/") + name;
    req.query.clear();
    EXPECT_EQ(handle(req, user(kUserA), conn_->get(), *cache_, {}).status, 404) << name;
  }
  // These are legal names that no animal has, so the right answer is an empty list with a success
  // status.
  for (const char* value : {"x');drop table rt_herd;--", "' OR '1'='1", "Luna\\", "ñ🐄"}) {
    const json rows = get(std::string("/rt_herd?select=id&name=eq.") + value);
    EXPECT_TRUE(rows.is_array() && rows.empty()) << value;
  }
  std::string many = "/rt_herd?select=id";
  // 70,000 filters are more than the 65,535 values run() lets one statement carry.
  for (int i = 0; i < 70000; ++i) many += "&id=neq.1";
  EXPECT_EQ(send("GET", many).status, 400);
  // %00 decodes to a NUL. Passed on as a C string, the value would end at "Luna" and match row 1,
  // so the request must be refused instead.
  const auto nul = send("GET", "/rt_herd?name=eq.Luna%00x");
  EXPECT_EQ(nul.status, 400);
  EXPECT_EQ(json::parse(nul.body)["code"], "22021");
  // The table is still there and the shared connection still answers.
  EXPECT_EQ(get("/rt_herd?select=id&id=eq.1").size(), 1u);
}

// A time-out set on the function replaces the caller's, whether it is longer or shorter.
TEST_F(RestHandler, TheCallersOrTheFunctionsTimeOutBoundsTheCall) {
  struct Case {
    const char* target;
    int caller_timeout_ms;
    const char* code;  // nullptr: answered
  };
  // rt_nap sleeps 0.3 s: it finishes without a limit and is cancelled at 100 ms with 57014.
  // rt_patient_nap sleeps as long, but its own 5 s replaces the caller's 100 ms. rt_hasty_nap sets
  // 100 ms itself, so its 1 s sleep is cut although the caller brings no limit.
  const Case cases[] = {
      {"/rpc/rt_nap", 0, nullptr},
      {"/rpc/rt_nap", 100, "57014"},
      {"/rpc/rt_patient_nap", 100, nullptr},
      {"/rpc/rt_hasty_nap", 0, "57014"},
  };
  for (const auto& c : cases) {
    Caller caller = user(kUserA);
    caller.statement_timeout_ms = c.caller_timeout_ms;
    // GET runs the call in a read-only transaction and POST in a writable one; the limit has to
    // hold in both.
    for (const char* method : {"GET", "POST"}) {
      const auto r = send(method, c.target, method == std::string("POST") ? "{}" : "", {}, caller);
      if (c.code) {
        EXPECT_EQ(json::parse(r.body)["code"], c.code) << method << " " << c.target;
      } else {
        EXPECT_EQ(r.status, 200) << method << " " << c.target << " " << r.body;
        EXPECT_EQ(r.body, "\"ok\"");
      }
    }
  }
  // The connection is left ready for the next request.
  EXPECT_EQ(get("/rt_herd?select=id&id=eq.1").size(), 1u);
}

// Uses a second connection to create and end the session, as a sign-out elsewhere would.
TEST_F(RestHandler, AnEndedSessionStopsTheRequestBeforeItRuns) {
  auto admin = database_->connect();
  db::exec(admin.get(), "INSERT INTO auth.users (id, email) VALUES ($1, 'a@example.test')",
           {kUserA});
  const auto session = db::exec(
      admin.get(), "INSERT INTO auth.sessions (user_id) VALUES ($1) RETURNING id", {kUserA});
  Caller caller = user(kUserA);
  caller.user_id = kUserA;
  // The default caller carries no session id; this one does, so its session is checked when the
  // request begins.
  caller.session_id = db::text(session.get(), 0, 0);
  // With and without a time-out beside the session's check.
  for (const int timeout_ms : {0, 5000}) {
    caller.statement_timeout_ms = timeout_ms;
    EXPECT_EQ(get("/rt_herd?select=id&id=eq.1", caller).size(), 1u);
  }

  db::exec(admin.get(), "DELETE FROM auth.sessions WHERE user_id = $1", {kUserA});
  // Sequence steps are not undone by a rollback. An unchanged last_value therefore shows that the
  // insert was never started, which looking for the row could not tell.
  const auto sequence = [&] {
    return db::text(db::exec(admin.get(), "SELECT last_value FROM public.rt_herd_id_seq").get(), 0,
                    0);
  };
  const std::string before = sequence();
  const std::pair<const char*, const char*> requests[] = {
      {"GET", "/rt_herd?select=id&id=eq.1"},
      {"POST", "/rt_herd"},
  };
  for (const int timeout_ms : {0, 5000}) {
    caller.statement_timeout_ms = timeout_ms;
    for (const auto& [method, target] : requests) {
      // The body goes along with the GET as well, where it is ignored.
      const auto r = send(method, target, R"({"name":"Nube"})", {}, caller);
      EXPECT_EQ(r.status, 401) << method << " " << r.body;
      EXPECT_EQ(json::parse(r.body)["message"], "JWT session has ended");
    }
  }
  // The insert never ran: not even the sequence moved.
  EXPECT_EQ(sequence(), before);
  // A caller without a session still gets an answer on the same shared connection.
  EXPECT_EQ(get("/rt_herd?select=id&id=eq.1").size(), 1u);
  db::exec(admin.get(), "DELETE FROM auth.users WHERE id = $1", {kUserA});
}

TEST_F(RestHandler, AConnectionPreparesTheCallersStartOnceAndAgainAfterAReset) {
  // A connection of its own, so the count begins with nothing left by other tests and the reset
  // disturbs none of them.
  auto conn = database_->connect();
  const auto read = [&](const Caller& caller) {
    // With no filter on the key, read_by_key is false and the read itself is not asked to be kept.
    HttpRequest req{"GET", "/rt_herd", "select=id&order=id", {}, ""};
    return handle(req, caller, conn.get(), *cache_, {});
  };
  // pg_prepared_statements lists only what the current server session holds.
  const auto prepared = [&] {
    return db::text(db::exec(conn.get(), "SELECT count(*) FROM pg_prepared_statements").get(), 0,
                    0);
  };
  // The third caller adds a time-out, so the start of its transaction differs from the other two.
  Caller hasty = user(kUserB);
  hasty.statement_timeout_ms = 5000;
  const std::pair<Caller, const char*> cases[] = {
      {user(kUserA), R"([{"id":1}, {"id":2}, {"id":3}])"},
      {user(kUserB), R"([{"id":4}])"},
      {hasty, R"([{"id":4}])"},
  };
  std::string kept;
  // Round 0 fills the connection, round 1 repeats the same callers, and round 2 runs after the
  // reset, where relying on statements prepared earlier would fail.
  for (int round = 0; round < 3; ++round) {
    if (round == 2) PQreset(conn.get());  // a new server session has nothing prepared
    for (const auto& [caller, rows] : cases) {
      const auto r = read(caller);
      EXPECT_EQ(r.status, 200) << round << " " << r.body;
      // Rows are compared for each caller in turn, so a start reused with the previous caller's
      // claims would show up as the wrong user's rows.
      EXPECT_EQ(json::parse(r.body), json::parse(rows)) << round;
    }
    // The same callers again add nothing to what the connection holds.
    if (round == 0) kept = prepared();
    if (round == 1) {
      EXPECT_EQ(prepared(), kept);
    }
  }
}

TEST_F(RestHandler, AKeptReadOfATableMadeAgainAnswersAsTheFreshTextWould) {
  auto admin = database_->connect();
  auto conn = database_->connect();
  // Drops and recreates the table with the given key type and one row, then returns a cache that
  // knows the new type.
  const auto make = [&](const char* key_type, const char* key) {
    db::exec_script(admin.get(), std::string("DROP TABLE IF EXISTS public.rt_keyed; ") +
                                     "CREATE TABLE public.rt_keyed (id " + key_type +
                                     " PRIMARY KEY, name text); GRANT SELECT ON public.rt_keyed "
                                     "TO authenticated; INSERT INTO public.rt_keyed VALUES ('" +
                                     key + "', 'Luna')");
    return load_schema_cache(admin.get());
  };
  const auto read = [&](const SchemaCache& cache, const std::string& key) {
    // An equality filter on a one-column primary key is what read_by_key accepts, so the
    // connection may keep this statement prepared.
    HttpRequest req{"GET", "/rt_keyed", "select=id,name&id=eq." + key, {}, ""};
    return handle(req, user(kUserA), conn.get(), cache, {});
  };
  const auto numbered = make("bigint", "7");
  // PostgreSQL plans the first five runs of a prepared statement for their values and may then
  // switch to a generic plan; seven runs go past that point.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(read(numbered, "7").body, R"([{"id":7,"name":"Luna"}])");
  }
  // The same request text, now against a text key.
  const auto named = make("text", "7");
  // Same connection, same request, but the table behind it is another one. The id must now come
  // back as the string "7", not the number 7.
  const auto r = read(named, "7");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, R"([{"id":"7","name":"Luna"}])");
  // A real error is still answered as one.
  db::exec(admin.get(), "REVOKE SELECT ON public.rt_keyed FROM authenticated");
  EXPECT_EQ(json::parse(read(named, "7").body)["code"], "42501");
  // Left in place, the table would outlast this test in the shared database.
  db::exec(admin.get(), "DROP TABLE public.rt_keyed");
}

TEST_F(RestHandler, ALostConnectionAnswers503) {
  auto conn = database_->connect();
  PGconn* raw = conn.get();
  // Ends the server side only. libpq does not notice until the connection is next used, so the
  // status check at the start of run() can still pass and the loss then shows up while the
  // statement runs.
  db::exec(conn_->get(), "SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(raw)) + ")");
  HttpRequest req{"GET", "/rt_herd", "", {}, ""};
  const auto r = handle(req, user(kUserA), raw, *cache_, {});
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(json::parse(r.body)["code"], "PGRST001");
}

}  // namespace
}  // namespace corralix::cloud::rest
