/*
 * Feeds PostgreSQL error texts, with the values a request sent, to input_refusal and compares the
 * whole Spanish sentence. Tables of cases cover the value, range, missing-value and check errors,
 * and one test pins the shortening of long values. The last test holds the opposite side: messages
 * that must come back as nothing. No database is needed, since state, message and column are
 * passed in as plain text.
 */
#include "rest/input_refusal.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace corralix::cloud::rest {
namespace {

// Each field has a different type, so a lookup by type finds at most one candidate and the
// expected field is unambiguous. Adding a second integer here would change the "0.40" case, which
// relies on litros being the only one.
const std::vector<SentValue> kSale = {
    {"fecha_inicio", "date", "2026-02-30"},
    {"litros", "integer", "0.4"},
    {"precio_cop", "numeric", "abc"},
    {"tipo", "text", "Vaca"},
};

// An empty column stands for an error that names none. The two 23502 cases differ in just that:
// one takes the name from the column argument, the other has to read "tipo" out of the message.
TEST(InputRefusal, SaysPostgresRefusalsInSpanishNamingValueAndField) {
  struct Case {
    const char* state;
    const char* message;
    const char* column;
    std::vector<SentValue> sent;
    const char* expected;
  };
  const Case cases[] = {
      {"22P02", R"re(invalid input syntax for type integer: "0.4")re", "", kSale,
       R"(El valor "0.4" de litros no es válido: debe ser un número entero.)"},
      {"22P02", R"re(invalid input syntax for type numeric: "abc")re", "", kSale,
       R"(El valor "abc" de precio_cop no es válido: debe ser un número.)"},
      // No field of the type carried that value, or several could have: the value alone.
      {"22P02", R"re(invalid input syntax for type uuid: "x")re", "", kSale,
       R"(El valor "x" no es válido: debe ser un identificador.)"},
      {"22P02",
       R"re(invalid input syntax for type integer: "9.5")re",
       "",
       {{"a", "integer", "1"}, {"b", "integer", "2"}},
       R"(El valor "9.5" no es válido: debe ser un número entero.)"},
      // The only field of the type is named even when PostgreSQL writes the value otherwise.
      {"22P02", R"re(invalid input syntax for type integer: "0.40")re", "", kSale,
       R"(El valor "0.40" de litros no es válido: debe ser un número entero.)"},
      {"22007",
       R"re(invalid input syntax for type date: "ayer")re",
       "",
       {{"fecha", "date", "ayer"}},
       R"(El valor "ayer" de fecha no es válido: debe ser una fecha (aaaa-mm-dd).)"},
      {"22008", R"re(date/time field value out of range: "2026-02-30")re", "", kSale,
       R"(La fecha "2026-02-30" de fecha_inicio no existe en el calendario.)"},
      {"22003",
       R"re(value "3000000000" is out of range for type integer)re",
       "",
       {{"litros", "integer", "3000000000"}},
       R"(El valor "3000000000" de litros está fuera del rango permitido para un número entero.)"},
      {"22003", "numeric field overflow", "", {}, "Un número es demasiado grande para guardarlo."},
      {"22P02",
       R"re(invalid input value for enum public.sexo: "otro")re",
       "",
       {},
       R"(El valor "otro" no es una de las opciones permitidas.)"},
      {"23502",
       R"re(null value in column "litros" of relation "sales" violates not-null constraint)re",
       "litros",
       {},
       "Falta el valor de litros, que es obligatorio."},
      {"23502",
       R"re(null value in column "tipo" of relation "sales" violates not-null constraint)re",
       "",
       {},
       "Falta el valor de tipo, que es obligatorio."},
  };
  for (const auto& c : cases) {
    const auto refusal = input_refusal(c.state, c.message, c.column, c.sent);
    // Stops the test here on an empty result, because the next line dereferences it. The message
    // is printed to tell which case failed.
    ASSERT_TRUE(refusal.has_value()) << c.message;
    EXPECT_EQ(*refusal, c.expected) << c.message;
  }
}

// 60 digits go in and 40 come out, followed by the ellipsis inside the quotes. Nothing was sent,
// so the sentence names no field.
TEST(InputRefusal, QuotesLongValuesShort) {
  const std::string value(60, '9');
  const auto refusal =
      input_refusal("22P02", "invalid input syntax for type integer: \"" + value + "\"", "", {});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(*refusal,
            "El valor \"" + std::string(40, '9') + "…\" no es válido: debe ser un número entero.");
}

// The three outcomes of a check error, in order: the constraint yields "duracion" and a sent field
// starts with it, so value and field are quoted; the same constraint with nothing sent gives the
// name alone; and "price_positive" does not start with "sales_", so no column can be derived and
// the general sentence is used.
TEST(InputRefusal, SaysATablesOwnCheckInSpanish) {
  // The second field shows that the value is picked by name: "Mastitis" must not appear in the
  // sentence.
  const std::vector<SentValue> treatment = {{"duracion_dias", "integer", "0"},
                                            {"diagnostico", "text", "Mastitis"}};
  const std::tuple<const char*, std::vector<SentValue>, const char*> cases[] = {
      {R"(new row for relation "active_treatments" violates check constraint "active_treatments_duracion_check")",
       treatment, R"(El valor "0" de duracion_dias no es válido para este registro.)"},
      {R"(new row for relation "active_treatments" violates check constraint "active_treatments_duracion_check")",
       {},
       "El valor de duracion no es válido para este registro."},
      {R"(new row for relation "sales" violates check constraint "price_positive")", kSale,
       "Un valor no es válido para este registro: revisa los datos."},
  };
  for (const auto& [message, sent, spanish] : cases) {
    const auto refusal = input_refusal("23514", message, "", sent);
    ASSERT_TRUE(refusal.has_value()) << message;
    EXPECT_EQ(*refusal, spanish);
  }
}

// Three of these carry a state that input_refusal handles, but with Spanish text that fits none of
// its patterns, so the state alone must not trigger a rewrite. The fourth, 42501, has no branch at
// all and falls through to the final nullopt.
TEST(InputRefusal, LeavesOtherErrorsAndOurOwnWordsAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"22P02", "No se pudo importar el respaldo (animals, registro 3): dato dañado."},
      {"23514", "La cantidad debe ser mayor que cero."},
      {"42501", "permission denied for table sales"},
      {"22003", "El número de cuotas está fuera de rango."},
  };
  for (const auto& [state, message] : cases) {
    // kSale is passed so that having fields at hand is shown not to produce a refusal by itself.
    EXPECT_FALSE(input_refusal(state, message, "", kSale).has_value()) << message;
  }
}

}  // namespace
}  // namespace corralix::cloud::rest
