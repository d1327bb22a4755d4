/*
 * Checks the exact error texts and output bytes of the record templates on the real record types.
 * One helper runs a text through parse_text; the other parses it to a JsonValue first and then
 * runs from_value, so both reading paths are covered. Tables pair an input with its expected
 * message, where an empty string means the input is accepted. Expected columns count bytes from 1,
 * and 0 means the failure came before the first byte was consumed.
 */
#include "commands/records/record_json.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/records/births.hpp"
#include "commands/records/health.hpp"
#include "commands/records/inventory.hpp"
#include "commands/records/named_forms.hpp"
#include "commands/records/payroll.hpp"
#include "commands/records/personnel.hpp"
#include "commands/records/sales.hpp"
#include "commands/records/settings.hpp"

namespace corralix::records {
namespace {

template <class T>
std::string text_error(std::string_view text) {
  auto r = parse_text<T>(text);
  return r ? "" : r.error();
}

template <class T>
std::string value_error(std::string_view text) {
  auto v = json::parse_json(text);
  // Keeps a slip in a test's own JSON apart from a failure of from_value, the step under test.
  if (!v.value) return "bad test JSON: " + v.error;
  auto r = from_value<T>(*v.value);
  return r ? "" : r.error();
}

using TextCase = std::pair<std::string, std::string>;

TEST(RecordText, BuyerPricingSamples) {
  // In ["A",1] the third read finds no element, giving length 2 at column 7, the closing bracket.
  // In ["A",1,2,3] three elements are taken and column 10 is the surplus 3; with a trailing comma
  // the same column is the bracket. The last row passes over an unknown key with nested content.
  TextCase cases[] = {
      {R"({"tipo":"A","precio":1})", "missing field `porcentaje` at line 1 column 23"},
      {R"(["A",1])",
       "invalid length 2, expected struct BuyerPricing with 3 elements at line 1 column 7"},
      {R"(["A",1,2])", ""},
      {R"(["A",1,2,3])", "trailing characters at line 1 column 10"},
      {R"(["A",1,2,])", "trailing comma at line 1 column 10"},
      {R"("A")", "invalid type: string \"A\", expected struct BuyerPricing at line 1 column 3"},
      {R"({"tipo":"A","precio":1,"porcentaje":2,"extra":{"x":[1,{"y":null}]}})", ""},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(text_error<BuyerPricing>(text), error) << text;
  // Checks that positions map to members in table order, which an accepted text alone would not
  // prove.
  auto p = parse_text<BuyerPricing>(R"(["A",1,2])");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (BuyerPricing{"A", 1.0, 2.0}));
}

TEST(RecordText, PayrollFileSamples) {
  // A byte order mark counts as a wrong first byte, while trailing white space is accepted. The
  // row [[]] is the array form of the record: its one element is the empty payments list, whereas
  // [] has no element and fails with length 0.
  TextCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"payments":[],"payments":[]})", "duplicate field `payments` at line 1 column 25"},
      {R"({"payments":null})", "invalid type: null, expected a sequence at line 1 column 16"},
      {"{}", "missing field `payments` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct PayrollDB with 1 element at line 1 column 2"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {R"({"payments":[]} x)", "trailing characters at line 1 column 17"},
      {"{\"payments\":[]} \n\t", ""},
      {R"([[]])", ""},
      {R"({"payments":[]}{})", "trailing characters at line 1 column 16"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(text_error<PayrollDB>(text), error) << text;
}

// Splices dias in unquoted, so a caller can pass any JSON form, a string with its own quotes
// included. The keys nota_deducciones, tasa_bcv and tasa_p2p are left out, which the test of
// optional keys relies on.
std::string payment_with(std::string_view dias) {
  return std::string(R"({"payments":[{"id":"p","personnel_id":"e","periodo":"q","fecha_pago":"f",)"
                     R"("monto_cop":1500,"monto_usd":1,"monto_bs":1,"dias_perdidos":)") +
         std::string(dias) +
         R"(,"descuento_dias":0,"abono_prestamo":0,"otras_deducciones":0,"neto_cop":0,)"
         R"("neto_usd":0,"neto_bs":0,"estado":"pagado"}]})";
}

TEST(RecordText, WholeNumberKeysRefuseDecimalsAndOutOfRange) {
  EXPECT_EQ(text_error<PayrollDB>(payment_with("2")), "");
  EXPECT_EQ(text_error<PayrollDB>(payment_with("-2147483648")), "");
  // A fraction, an exponent or a negative zero makes the number a Float, so 2.0, 1e1 and -0 fail
  // on type although whole. 2147483648 is one above the largest i32 and fails on value instead.
  struct Case {
    const char* dias;
    const char* message;
  } cases[] = {
      {"2.0", "invalid type: floating point `2.0`, expected i32"},
      {"2.5", "invalid type: floating point `2.5`, expected i32"},
      {"1e1", "invalid type: floating point `10.0`, expected i32"},
      {"-0", "invalid type: floating point `-0.0`, expected i32"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"-2147483649", "invalid value: integer `-2147483649`, expected i32"},
      {"\"3\"", "invalid type: string \"3\", expected i32"},
      {"null", "invalid type: null, expected i32"},
      {"[1]", "invalid type: sequence, expected i32"},
  };
  for (const auto& c : cases) {
    std::string text = payment_with(c.dias);
    std::string error = text_error<PayrollDB>(text);
    // The column depends on the length of dias, so the message is compared only up to " at line".
    EXPECT_EQ(error.substr(0, error.find(" at line")), c.message) << c.dias;
  }
  // The position is the last byte of the value, or the byte before an array.
  std::string text = payment_with("2.5");
  // find counts from 0 and columns from 1, so start plus 3 is the column of the last byte: a start
  // of 10 covers columns 11 to 13.
  size_t end = text.find("2.5") + 3;
  EXPECT_EQ(
      text_error<PayrollDB>(text),
      "invalid type: floating point `2.5`, expected i32 at line 1 column " + std::to_string(end));
  // Here the zero-based index is used unchanged, since the type is refused before the bracket is
  // eaten.
  text = payment_with("[1]");
  EXPECT_EQ(text_error<PayrollDB>(text), "invalid type: sequence, expected i32 at line 1 column " +
                                             std::to_string(text.find("[1]")));
}

TEST(RecordText, OptionalKeysAbsentOrNullAndDuplicatesAfterNull) {
  auto db = parse_text<PayrollDB>(payment_with("0"));
  ASSERT_TRUE(db) << db.error();
  const auto& p = db->payments.at(0);
  EXPECT_FALSE(p.nota_deducciones || p.tasa_bcv || p.tasa_p2p);
  EXPECT_EQ(p.monto_cop, 1500.0);
  std::string text = payment_with("0");
  // Puts tasa_bcv in twice just before estado. The first is null, yet it still sets the key's bit
  // in seen, so the second counts as a duplicate.
  text.insert(text.find("\"estado\""), "\"tasa_bcv\":null,\"tasa_bcv\":1,");
  EXPECT_EQ(text_error<PayrollDB>(text).substr(0, 27), "duplicate field `tasa_bcv` ");
}

TEST(RecordText, KeysMatchExactlyAfterEscapes) {
  // The escape for i is decoded before matching, so the first row has an id. ID is unknown and
  // skipped, which leaves id missing. The last two rows put a trailing comma inside a skipped
  // value: its syntax is still checked though its content is dropped.
  TextCase cases[] = {
      {R"({"\u0069d":"a","fecha":"f","monto":1})", ""},
      {R"({"ID":"a","fecha":"f","monto":1})", "missing field `id` at line 1 column 32"},
      {R"({"id":"a","fecha":"f","monto":"1"})",
       "invalid type: string \"1\", expected f64 at line 1 column 33"},
      {R"({"id":"a","fecha":"f","monto":null})",
       "invalid type: null, expected f64 at line 1 column 34"},
      {R"({"id":"a","fecha":"f","monto":1,"x":[1,]})", "expected value at line 1 column 40"},
      {R"({"id":"a","fecha":"f","monto":1,"x":{"a":1,}})",
       "key must be a string at line 1 column 44"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(text_error<LoanPayment>(text), error) << text;
  // An unmatched key may hold a value nested far deeper than the budget.
  std::string deep;
  deep = R"({"id":"a","fecha":"f","monto":1,"x":)";
  // Each turn opens one object; the 500 closing braces below match these turns and the last brace
  // closes the record, so the two counts must change together.
  for (int i = 0; i < 500; ++i) deep += "{\"k\":";
  deep += "1";
  deep += std::string(500, '}');
  deep += "}";
  EXPECT_EQ(text_error<LoanPayment>(deep), "");
}

TEST(RecordText, LoanRepaymentFailureWinsOverTheLoansMissingKeys) {
  // The repayment has no monto, and the loan around it has no monto_original or monto_pendiente.
  // The inner record is read and checked while the outer one is still being read, so monto is
  // named.
  std::string text = R"({"loans":[{"id":"l","personnel_id":"e","fecha":"f","descripcion":"d",)"
                     R"("pagos":[{"id":"r","fecha":"f"}]}]})";
  // The first }]}]} starts at the brace that closes the repayment; adding 1 turns its index into a
  // column.
  EXPECT_EQ(text_error<LoansDB>(text),
            "missing field `monto` at line 1 column " + std::to_string(text.find("}]}]}") + 1));
}

TEST(RecordText, KeyedMapsKeepTheLaterRepeat) {
  // The date appears twice around an entry in object form; the later [5,6,7,8] replaces [1,2,3,4],
  // so bcv is 5 and two entries remain.
  auto m = parse_text<RatesHistory>(
      R"({"2024-01-01":[1,2,3,4],"x":{"bcv":1,"p2p":2,"cop":3,"euro_bcv":4},"2024-01-01":[5,6,7,8]})");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->at("2024-01-01").bcv, 5.0);
  EXPECT_EQ(m->size(), 2u);
  EXPECT_EQ(text_error<BuyersMap>("[]"),
            "invalid type: sequence, expected a map at line 1 column 0");
  // A HealthPlan may be an array, so the outer bracket is entered; its first element must then be
  // the list of treatments, and the brace found there is refused at column 1.
  EXPECT_EQ(text_error<HealthPlan>(R"([{"id":"x"}])"),
            "invalid type: map, expected a sequence at line 1 column 1");
}

TEST(RecordValue, ArgumentMessagesCarryNoPosition) {
  // A parsed object is walked in its own order, not the text's: in the second row keywords comes
  // first in the text, yet the fault in accounts is reported. Too many items and too few give
  // different messages, as the rows with six and four items show.
  TextCase feed[] = {
      {"{}", "missing field `keywords`"},
      {R"({"keywords":1,"accounts":2,"nitter_instances":[],"refresh_minutes":1,"max_items":1})",
       "invalid type: integer `2`, expected a sequence"},
      {R"({"keywords":[],"accounts":[],"nitter_instances":[],"refresh_minutes":"30","max_items":1})",
       "invalid type: string \"30\", expected i32"},
      {R"({"keywords":[],"accounts":[],"nitter_instances":[],"refresh_minutes":30.5,"max_items":1})",
       "invalid type: floating point `30.5`, expected i32"},
      {R"({"Keywords":[],"accounts":[],"nitter_instances":[],"refresh_minutes":30,"max_items":1})",
       "missing field `keywords`"},
      {R"([[],[],[],1,2,3])", "invalid length 6, expected fewer elements in array"},
      {R"([[],[],[],1])", "invalid length 4, expected struct FeedConfig with 5 elements"},
      {"null", "invalid type: null, expected struct FeedConfig"},
      {R"([[],[],[],1,2])", ""},
  };
  for (const auto& [text, error] : feed) EXPECT_EQ(value_error<FeedConfig>(text), error) << text;

  // The first row lacks most keys and still fails on type, because values are read before missing
  // keys are looked for. In the last row spreadsheetID differs in the case of one letter, so it is
  // ignored as unknown.
  TextCase other[] = {
      {R"({"enabled":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"([true,"a","b","c","d","e","f","g"])",
       "invalid length 8, expected struct GoogleSheetsSyncConfig with 9 elements"},
      {R"({"enabled":true,"spreadsheetID":"x","sheetFinanzas":"","sheetPersonal":"",)"
       R"("sheetSanitario":"","sheetInventario":"","sheetNacimientos":"","sheetNomina":"",)"
       R"("sheetPrestamos":""})",
       "missing field `spreadsheetId`"},
  };
  for (const auto& [text, error] : other) {
    EXPECT_EQ(value_error<GoogleSheetsSyncConfig>(text), error) << text;
  }
  // Both nombre and cargo hold numbers; the message names 2, so cargo was reached first, unlike
  // its place in the text.
  EXPECT_EQ(value_error<Personnel>(
                R"({"id":"a","nombre":1,"documento":"d","cargo":2,"fecha_inicio":"f",)"
                R"("pago_cop_monto":1,"pago_cop_pct":1,"pago_usd_monto":1,"pago_usd_pct":1,)"
                R"("pago_bs_monto":1,"pago_bs_pct":1})"),
            "invalid type: integer `2`, expected a string");
  // The empty array is read as a Personnel with no elements and fails before "x" is reached.
  EXPECT_EQ(value_error<std::vector<Personnel>>(R"([[],"x"])"),
            "invalid length 0, expected struct Personnel with 12 elements");
  EXPECT_EQ(value_error<std::vector<Sale>>("{}"), "invalid type: map, expected a sequence");
  EXPECT_EQ(value_error<Sale>(R"({"fecha_inicio":"a","fecha_cierre":"b","litros":3000000000,)"
                              R"("tipo":"Vaca","precio_cop":1,"precio_usd":1})"),
            "invalid value: integer `3000000000`, expected i32");
  EXPECT_EQ(value_error<Buyer>(R"({"vaca":{},"bufala":[]})"),
            "invalid type: map, expected a sequence");
  EXPECT_EQ(value_error<BuyersMap>(R"({"b":{"vaca":[],"bufala":[]},"a":5})"),
            "invalid type: integer `5`, expected struct Buyer");
  EXPECT_EQ(value_error<Rates>(R"({"bcv":1,"p2p":2,"cop":3,"timestamp":"x"})"),
            "missing field `euro_bcv`");
  // The last of the nine items is 1, and a number is not turned into a boolean.
  EXPECT_EQ(value_error<Treatment>(R"(["a","b",1,"l","t","m",2,"p",1])"),
            "invalid type: integer `1`, expected a boolean");
}

TEST(RecordWrite, CompactAndPrettyFormsOfEveryFile) {
  Sale sale{std::nullopt, "01/02/2024", "15/02/2024", 120,          "Vaca",
            4200,         1.5,          36.5,         std::nullopt, 4000};
  SalesDB sales{{sale}};
  // Empty optionals are written as null with their keys kept. litros is an integer and stays 120,
  // while 4200 in a double is written 4200.0.
  EXPECT_EQ(to_compact(sale),
            R"({"id":null,"fecha_inicio":"01/02/2024","fecha_cierre":"15/02/2024","litros":120,)"
            R"("tipo":"Vaca","precio_cop":4200.0,"precio_usd":1.5,"tasa_bcv":36.5,"tasa_p2p":null,)"
            R"("tasa_cop":4000.0})");
  EXPECT_EQ(
      to_pretty(sales),
      "{\n  \"ventas\": [\n    {\n      \"id\": null,\n      \"fecha_inicio\": \"01/02/2024\",\n"
      "      \"fecha_cierre\": \"15/02/2024\",\n      \"litros\": 120,\n"
      "      \"tipo\": \"Vaca\",\n      \"precio_cop\": 4200.0,\n      \"precio_usd\": 1.5,\n"
      "      \"tasa_bcv\": 36.5,\n      \"tasa_p2p\": null,\n      \"tasa_cop\": 4000.0\n"
      "    }\n  ]\n}");
  // An empty list or map stays on one line in the pretty form too.
  EXPECT_EQ(to_pretty(HealthPlan{}), "{\n  \"tratamientos\": []\n}");
  EXPECT_EQ(to_compact(HealthPlan{}), "{\"tratamientos\":[]}");
  EXPECT_EQ(to_pretty(BirthsDB{}), "{\n  \"births\": []\n}");
  EXPECT_EQ(to_pretty(InventoryDB{}), "{\n  \"movements\": []\n}");
  EXPECT_EQ(to_pretty(PersonnelDB{}), "{\n  \"personal\": []\n}");
  EXPECT_EQ(to_pretty(PayrollDB{}), "{\n  \"payments\": []\n}");
  EXPECT_EQ(to_pretty(BuyersMap{}), "{}");

  FeedConfig feed{{"dolar Venezuela"}, {}, {}, 30, 15};
  EXPECT_EQ(to_pretty(feed),
            "{\n  \"keywords\": [\n    \"dolar Venezuela\"\n  ],\n  \"accounts\": [],\n"
            "  \"nitter_instances\": [],\n  \"refresh_minutes\": 30,\n  \"max_items\": 15\n}");

  LoansDB loans{{Loan{"l1",
                      "e1",
                      "01/01/2024",
                      100,
                      50,
                      "Préstamo",
                      {LoanPayment{"r1", "15/01/2024", 50, std::string("p1")}}}}};
  // Nested lists indent two more spaces per level, and é goes out as it is, not as an escape.
  EXPECT_EQ(to_pretty(loans),
            "{\n  \"loans\": [\n    {\n      \"id\": \"l1\",\n      \"personnel_id\": \"e1\",\n"
            "      \"fecha\": \"01/01/2024\",\n      \"monto_original\": 100.0,\n"
            "      \"monto_pendiente\": 50.0,\n      \"descripcion\": \"Préstamo\",\n"
            "      \"pagos\": [\n        {\n          \"id\": \"r1\",\n"
            "          \"fecha\": \"15/01/2024\",\n          \"monto\": 50.0,\n"
            "          \"payroll_id\": \"p1\"\n        }\n      ]\n    }\n  ]\n}");

  Birth birth{"b", "d", "Hembra", "M1", "", "vacuno", std::nullopt, "Sano", "", std::nullopt};
  // weight is an empty optional and gives null, while father_id is an empty string and gives a
  // pair of quotes, so the two stay distinct.
  EXPECT_EQ(to_compact(birth),
            R"({"id":"b","date":"d","sex":"Hembra","mother_id":"M1","father_id":"",)"
            R"("animal_type":"vacuno","weight":null,"condition":"Sano","observation":"",)"
            R"("photo_path":null})");
  InventoryMovement move{"m", "d", -3, "L", "", "Salida", "", 450};
  EXPECT_EQ(to_compact(move),
            R"({"id":"m","date":"d","quantity":-3,"lote":"L","owner":"","action":"Salida",)"
            R"("observation":"","weight":450.0})");
  Personnel person{"e", "Ana", "V1", "Ordeño", "01/01/2024", "", 250, 100, 0, 0, 0, 0};
  EXPECT_EQ(to_compact(person),
            R"({"id":"e","nombre":"Ana","documento":"V1","cargo":"Ordeño",)"
            R"("fecha_inicio":"01/01/2024","fecha_salida":"","pago_cop_monto":250.0,)"
            R"("pago_cop_pct":100.0,"pago_usd_monto":0.0,"pago_usd_pct":0.0,"pago_bs_monto":0.0,)"
            R"("pago_bs_pct":0.0})");
  PayrollPayment pay{"p",
                     "e",
                     "q",
                     "f",
                     1,
                     2,
                     3,
                     -1,
                     0,
                     0,
                     0,
                     std::nullopt,
                     std::nullopt,
                     std::nullopt,
                     1e16,
                     0.1 + 0.2,
                     std::nan(""),
                     "pagado"};
  // 1e16 takes exponent form, 0.1 + 0.2 keeps the digits needed to read back the same double, and
  // NaN has no JSON number, so null is written.
  EXPECT_EQ(to_compact(pay),
            R"({"id":"p","personnel_id":"e","periodo":"q","fecha_pago":"f","monto_cop":1.0,)"
            R"("monto_usd":2.0,"monto_bs":3.0,"dias_perdidos":-1,"descuento_dias":0.0,)"
            R"("abono_prestamo":0.0,"otras_deducciones":0.0,"nota_deducciones":null,)"
            R"("tasa_bcv":null,"tasa_p2p":null,"neto_cop":1e+16,)"
            R"("neto_usd":0.30000000000000004,"neto_bs":null,"estado":"pagado"})");
  Treatment t{"t", "a", 5, "L", "Vacuna", "M", 90, "", true};
  EXPECT_EQ(to_compact(HealthPlan{{t}}),
            R"({"tratamientos":[{"id":"t","fecha_aplicacion":"a","cantidad":5,"lote":"L",)"
            R"("tipo":"Vacuna","medicamento":"M","dias_reaplicacion":90,"fecha_proxima":"",)"
            R"("validacion":true}]})");
  ModuleConfig mc{true, {"sales"}, "1.2.0"};
  EXPECT_EQ(to_pretty(mc),
            "{\n  \"first_run_complete\": true,\n  \"enabled_modules\": [\n"
            "    \"sales\"\n  ],\n  \"app_version\": \"1.2.0\"\n}");
  FeedCache cache{{FeedItem{"a-1", "@a", "hola", "01/01/2024 10:00", "n.example"}}, "x"};
  EXPECT_EQ(
      to_compact(cache),
      R"({"items":[{"id":"a-1","author":"@a","content":"hola","timestamp":"01/01/2024 10:00",)"
      R"("source":"n.example"}],"last_fetch":"x"})");
}

TEST(RecordWrite, ReadWriteRoundTrips) {
  // The text is already in the writer's own form, so reading and writing must give back the same
  // bytes. The numbers cover an exponent of each sign and a negative zero, whose sign must
  // survive.
  const char* pretty[] = {
      "{\n  \"ventas\": [\n    {\n      \"id\": \"s\",\n      \"fecha_inicio\": \"a\",\n"
      "      \"fecha_cierre\": \"b\",\n      \"litros\": 7,\n      \"tipo\": \"Bufala\",\n"
      "      \"precio_cop\": 0.1,\n      \"precio_usd\": 1e-6,\n      \"tasa_bcv\": null,\n"
      "      \"tasa_p2p\": 1e+300,\n      \"tasa_cop\": -0.0\n    }\n  ]\n}",
  };
  for (const char* text : pretty) {
    auto db = parse_text<SalesDB>(text);
    ASSERT_TRUE(db) << db.error();
    EXPECT_EQ(to_pretty(*db), text);
  }
  // Compact form of a mixed-form list reads back to the same records.
  auto loans = parse_text<LoansDB>(
      R"({"loans":[["l","e","f",1,0.5,"d",[["r","f",1,null]]],{"pagos":[],"id":"m",)"
      R"("personnel_id":"e","fecha":"f","monto_original":2,"monto_pendiente":2,"descripcion":""}]})");
  // One loan is positional with a positional repayment, the other is an object with its keys out
  // of table order; both must survive a compact rewrite unchanged.
  ASSERT_TRUE(loans) << loans.error();
  auto again = parse_text<LoansDB>(to_compact(*loans));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, *loans);
  EXPECT_EQ(loans->loans.at(0).pagos.at(0).payroll_id, std::nullopt);
}

}  // namespace
}  // namespace corralix::records

namespace corralix::records {
namespace {

TEST(RecordText, InAFileTheFirstFaultyKeyOfTheTextDecides) {
  // Text is read key by key, so swapping the keys swaps the reported fault. Both keys have eight
  // letters, which puts the number at column 13 either way: one brace, ten bytes of quoted key,
  // one colon and the digit.
  EXPECT_EQ(text_error<FeedConfig>(R"({"keywords":1,"accounts":2})"),
            "invalid type: integer `1`, expected a sequence at line 1 column 13");
  EXPECT_EQ(text_error<FeedConfig>(R"({"accounts":2,"keywords":1})"),
            "invalid type: integer `2`, expected a sequence at line 1 column 13");
}

TEST(KeyMatchers, MatchWholeKeysOnly) {
  // got is a key's position, or the key count when nothing matches: pagos is at 6, while pago
  // gives 7. Likewise spreadsheetId gives 1 and spreadsheetID gives 9.
  struct Case {
    std::size_t got;
    std::size_t want;
  } cases[] = {
      {match_loan_key("pagos", 5), 6},
      {match_loan_key("pago", 4), 7},
      {match_sale_key("tasa_cop", 8), 9},
      {match_sale_key("Tasa_cop", 8), 10},
      {match_birth_key("photo_path", 10), 9},
      {match_personnel_key("pago_bs_pct", 11), 11},
      {match_treatment_key("validacion", 10), 8},
      {match_payroll_payment_key("estado", 6), 17},
      {match_inventory_movement_key("weight", 6), 7},
      {match_sheets_sync_config_key("spreadsheetId", 13), 1},
      {match_sheets_sync_config_key("spreadsheetID", 13), 9},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The named function must report just as parse_text does for the same text.
  EXPECT_EQ(deserialize_payroll_db("{}").error(), "missing field `payments` at line 1 column 2");
}

}  // namespace
}  // namespace corralix::records
