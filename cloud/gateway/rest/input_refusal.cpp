/*
 * Turns a PostgreSQL error into one Spanish sentence by choosing a branch on the SQLSTATE and then
 * matching the English message against a fixed pattern. The captured type and value go through the
 * small helpers, which look for the sent field, shorten the value and phrase what was expected. A
 * message that fits no pattern of its branch gives nullopt, so text already in Spanish is not
 * rewritten. Nothing is kept between calls except the compiled patterns.
 */
#include "rest/input_refusal.hpp"

#include <regex>

namespace corralix::cloud::rest {
namespace {

/// What a value of the type must be, as the refusal says it.
std::string expected(const std::string& type) {
  if (type == "integer" || type == "smallint" || type == "bigint") return "un número entero";
  if (type == "numeric" || type == "real" || type == "double precision") return "un número";
  if (type == "date") return "una fecha (aaaa-mm-dd)";
  // Must come before the "time" test, since "timestamp" starts with "time" as well. Matching the
  // prefix also covers the "with time zone" spellings.
  if (type.rfind("timestamp", 0) == 0) return "una fecha y hora";
  if (type.rfind("time", 0) == 0) return "una hora";
  if (type == "uuid") return "un identificador";
  if (type == "boolean") return "verdadero o falso";
  if (type == "json" || type == "jsonb") return "un JSON válido";
  return "un valor de tipo " + type;
}

// A date error may concern a timestamp field too, because the 22008 branch asks for "date"
// whatever the column's exact type.
bool same_kind(const std::string& sent_type, const std::string& type) {
  if (sent_type == type) return true;
  if (type == "date") return sent_type.rfind("timestamp", 0) == 0;
  return false;
}

/// The value as the refusal quotes it: at most 40 characters.
std::string quoted(const std::string& value) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "ñ" counts
    // once. The cut falls on the first byte of character 41, which never splits a character;
    // exactly 40 pass whole.
    if ((c & 0xC0) != 0x80 && ++characters > 40) return "\"" + out + "…\"";
    out += value[i];
  }
  return "\"" + out + "\"";
}

/// The field that carried the value: the one of the type whose value reads the same, else the
/// only field of the type; empty when the request does not tell.
std::string field_of(const std::vector<SentValue>& sent, const std::string& type,
                     const std::string& value) {
  const SentValue* only = nullptr;
  int of_type = 0;
  for (const auto& s : sent) {
    if (!same_kind(s.type, type)) continue;
    // An equal text wins at once, even when several fields share the type; with duplicates the
    // first sent is named.
    if (s.text == value) return s.field;
    ++of_type;
    only = &s;
  }
  // For "0.40" against a lone integer sent as "0.4" this still names the field; with two integers,
  // neither equal, it names none.
  return of_type == 1 ? only->field : std::string();
}

std::string of_field(const std::string& field) { return field.empty() ? "" : " de " + field; }

}  // namespace

std::optional<std::string> input_refusal(std::string_view sqlstate, std::string_view message,
                                         std::string_view column,
                                         const std::vector<SentValue>& sent) {
  // The match results point into this string, so it must outlive them.
  const std::string text(message);
  std::smatch m;
  if (sqlstate == "22P02" || sqlstate == "22007") {
    // The greedy group runs to the last quote, so a value holding quotes is captured whole. The
    // "re" delimiter is needed because the pattern itself contains )".
    static const std::regex syntax(R"re(^invalid input syntax for type ([a-z ]+): "(.*)"$)re");
    static const std::regex enumeration(R"re(^invalid input value for enum [^:]+: "(.*)"$)re");
    if (std::regex_match(text, m, syntax)) {
      const std::string type = m[1], value = m[2];
      return "El valor " + quoted(value) + of_field(field_of(sent, type, value)) +
             " no es válido: debe ser " + expected(type) + ".";
    }
    if (std::regex_match(text, m, enumeration)) {
      return "El valor " + quoted(m[1]) + " no es una de las opciones permitidas.";
    }
    return std::nullopt;
  }
  if (sqlstate == "22008") {
    static const std::regex range(R"re(^date/time field value out of range: "(.*)"$)re");
    if (!std::regex_match(text, m, range)) return std::nullopt;
    const std::string value = m[1];
    return "La fecha " + quoted(value) + of_field(field_of(sent, "date", value)) +
           " no existe en el calendario.";
  }
  if (sqlstate == "22003") {
    static const std::regex range(R"re(^value "(.*)" is out of range for type ([a-z ]+)$)re");
    if (std::regex_match(text, m, range)) {
      const std::string value = m[1], type = m[2];
      return "El valor " + quoted(value) + of_field(field_of(sent, type, value)) +
             " está fuera del rango permitido para " + expected(type) + ".";
    }
    // This message carries neither value nor type, so no field can be looked up.
    if (text.rfind("numeric field overflow", 0) == 0) {
      return std::string("Un número es demasiado grande para guardarlo.");
    }
    return std::nullopt;
  }
  if (sqlstate == "23502") {
    static const std::regex missing(R"re(^null value in column "([^"]+)".*not-null constraint$)re");
    std::string field(column);
    // The error's own column name comes first; the message is parsed only when that is empty.
    if (field.empty() && std::regex_match(text, m, missing)) field = m[1];
    if (field.empty()) return std::nullopt;
    return "Falta el valor de " + field + ", que es obligatorio.";
  }
  if (sqlstate == "23514") {
    // A table's own check said in PostgreSQL's words (checks with a trigger of ours in front of
    // them answer in Spanish first): the column its name tells, with the value sent for it.
    static const std::regex check(
        R"re(^new row for relation "([^"]+)" violates check constraint "([^"]+)"$)re");
    if (!std::regex_match(text, m, check)) return std::nullopt;
    const std::string table = m[1], constraint = m[2];
    std::string named;
    // The 7 is the "_" after the table plus "_check", so a longer constraint leaves at least one
    // character for the column and the subtractions cannot wrap. For
    // "active_treatments_duracion_check", 32 - 17 - 7 = 8 characters: "duracion".
    if (constraint.size() > table.size() + 7 && constraint.rfind(table + "_", 0) == 0 &&
        constraint.compare(constraint.size() - 6, 6, "_check") == 0) {
      named = constraint.substr(table.size() + 1, constraint.size() - table.size() - 7);
    }
    for (const auto& s : sent) {
      // The name may be only the start of the column: "duracion" also finds "duracion_dias". The
      // added "_" keeps it from matching in the middle of a word.
      if (named.empty() || (s.field != named && s.field.rfind(named + "_", 0) != 0)) continue;
      return "El valor " + quoted(s.text) + " de " + s.field + " no es válido para este registro.";
    }
    if (!named.empty()) return "El valor de " + named + " no es válido para este registro.";
    return std::string("Un valor no es válido para este registro: revisa los datos.");
  }
  return std::nullopt;
}

}  // namespace corralix::cloud::rest
