/*
 * Answers a veterinary question through the model service. vet_chat checks the method, the rate
 * and the message, then builds the conversation in order: instructions with the farm's figures,
 * the cleaned history, and the question. The figures are optional, so a database error while
 * reading them only leaves them out. Model failures are logged and worded in Spanish by
 * model_failure. No database connection is held during the model call.
 */
#include "functions/vet_chat.hpp"

#include <chrono>

#include "base/gateway.hpp"
#include "base/log.hpp"
#include "db/connection.hpp"
#include "functions/helpers.hpp"
#include "functions/model_service.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

namespace {

constexpr std::chrono::seconds kRateWindow{60};

// Characters, not bytes: a cut never splits a UTF-8 sequence.
std::string cut_chars(const std::string& text, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so only the others count. For "añb" with
    // limit 2, 'a' and the first byte of 'ñ' make 2, its second byte is skipped, and 'b' at index
    // 3 ends the text as "añ".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == limit) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

std::size_t char_count(const std::string& text) {
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

// Client context is optional and unchecked, so a missing key, a non-text value or a context that
// is no object all read as empty. Text is cut at 200 characters, which bounds what one field adds
// to the instructions.
std::string context_text(const json& context, const char* key) {
  if (!context.is_object()) return {};
  auto it = context.find(key);
  return it != context.end() && it->is_string() ? cut_chars(it->get<std::string>(), 200) : "";
}

// The farm's figures, read as the caller: a farm the caller cannot see gives nothing.
std::optional<std::string> farm_summary(Gateway& g, const Caller& caller,
                                        const std::string& farm_id) {
  // The query compares the id as text, so a malformed one matches no row instead of failing a uuid
  // cast.
  if (farm_id.empty()) return std::nullopt;
  std::optional<std::string> summary;
  try {
    as_caller(g, caller, [&](PGconn* conn) {
      auto r = db::exec(conn, R"SQL(
        select h.nombre,
          (select count(*) from public.animals a
            where a.hacienda_id = h.id and a.status = 'activo' and a.deleted_at is null),
          (select count(*) from public.active_treatments t
            where t.hacienda_id = h.id and t.estado = 'activo'),
          (select count(*) from public.treatments t
            where t.hacienda_id = h.id and t.deleted_at is null
              and t.fecha_proxima < public.farm_today(h.id)
              and coalesce(t.validacion, false) = false),
          (select coalesce(string_agg(s.name || ' (' || s.quantity || ' de mínimo ' || s.min_stock
                   || ' ' || s.unit || ')', '; ' order by s.name), '')
             from (select * from public.supplies s
                    where s.hacienda_id = h.id and s.quantity < s.min_stock
                    order by s.name limit 10) s)
        from public.haciendas h
        where h.id::text = $1 and h.deleted_at is null)SQL",
                        {farm_id});
      // Leaves only the lambda: the transaction still commits, and summary stays empty for a farm
      // that is deleted, unknown or hidden from the caller.
      if (PQntuples(r.get()) != 1) return;
      std::string low = db::text(r.get(), 0, 4);
      summary = "Hacienda \"" + db::text(r.get(), 0, 0) + "\": " + db::text(r.get(), 0, 1) +
                " animales activos; " + db::text(r.get(), 0, 2) + " tratamientos en curso; " +
                db::text(r.get(), 0, 3) + " aplicaciones del plan sanitario vencidas; insumos " +
                "bajo el mínimo: " + (low.empty() ? "ninguno" : low) + ".";
    });
  } catch (const db::DbError& e) {
    // The answer goes on without farm figures; the reason stays in the log.
    log_event("warn", "vet-chat farm summary unavailable", {{"sqlstate", e.sqlstate()}});
    return std::nullopt;
  }
  return summary;
}

FunctionResponse model_failure(const ModelReply& reply) {
  switch (reply.outcome) {
    case ModelOutcome::not_configured:
      return error(503, "El asistente veterinario no está configurado en este servidor.");
    case ModelOutcome::unreachable:
      return error(503,
                   "El servicio del asistente no está disponible en este momento. Intenta de "
                   "nuevo en unos minutos.");
    case ModelOutcome::timed_out:
      return error(504, "El asistente tardó demasiado en responder. Intenta de nuevo.");
    case ModelOutcome::refused:
      return error(502, "El servicio del asistente respondió con un error (" +
                            std::to_string(reply.http_status) + "). Intenta de nuevo más tarde.");
    // Both leave the switch for the shared 502 below; vet_chat does not call this for an answered
    // reply.
    case ModelOutcome::unreadable:
    case ModelOutcome::answered:
      break;
  }
  return error(502, "El servicio del asistente dio una respuesta que no se pudo leer.");
}

}  // namespace

// Rebuilds each entry from its role and content alone, so other fields the client sent do not
// reach the model. Entries that do not fit are skipped without failing the request.
json clean_history(const json& history) {
  json kept = json::array();
  if (!history.is_array()) return kept;
  for (const json& m : history) {
    if (!m.is_object()) continue;
    auto role = m.find("role");
    auto content = m.find("content");
    // A client's "system" entry is dropped here, which leaves the instructions from vet_chat as
    // the only system message. A role that is not text compares unequal to both names and is
    // dropped too.
    if (role == m.end() || (*role != "user" && *role != "assistant") || content == m.end() ||
        !content->is_string()) {
      continue;
    }
    kept.push_back(
        {{"role", *role}, {"content", cut_chars(content->get<std::string>(), kMaxHistoryChars)}});
  }
  // Trimmed after the filter, so skipped entries take no places. The oldest go first: if the
  // maximum were 10, 12 kept entries would lose the first 2.
  if (kept.size() > kMaxHistoryMessages) {
    kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxHistoryMessages));
  }
  return kept;
}

std::string vet_chat_instructions(const json& client_context,
                                  const std::optional<std::string>& farm_summary) {
  std::string text =
      "Eres un asistente veterinario para una hacienda de ganado bovino y búfalos en "
      "Latinoamérica. Responde siempre en español, con claridad y de forma práctica. Organiza "
      "la respuesta en secciones que empiecen con un emoji y un título en negrita, por ejemplo "
      "\"🔍 **Diagnóstico**\", \"💊 **Tratamiento**\", \"📋 **Pasos**\", \"⚠️ "
      "**Precauciones**\", "
      "\"💡 **Recomendaciones**\" o \"📊 **Datos de la hacienda**\". Dentro de cada sección usa "
      "listas con \"- \" o \"1. \" y **negrita** para dosis y datos clave. No uses HTML. Recuerda "
      "que tus respuestas son orientativas y que un veterinario presencial debe confirmar "
      "diagnósticos y dosis.";
  // The label is preferred, and the plain activeModule value is used only when the label is absent
  // or empty.
  const std::string module = context_text(client_context, "activeModuleLabel").empty()
                                 ? context_text(client_context, "activeModule")
                                 : context_text(client_context, "activeModuleLabel");
  if (!module.empty()) text += "\nEl usuario está en el módulo: " + module + ".";
  if (farm_summary) {
    text += "\nDatos actuales de la hacienda (úsalos solo si la pregunta los necesita): " +
            *farm_summary;
  } else {
    // Said outright so that the model admits the gap when asked about the farm.
    text += "\nNo tienes datos de la hacienda; si te los piden, dilo con claridad.";
  }
  return text;
}

FunctionResponse vet_chat(const FunctionRequest& req, Gateway& g) {
  if (req.method != "POST") return error(405, "Usa POST para consultar al asistente.");
  // A setting of 0 or less still allows one question per window; it does not switch the limit off.
  const int limit = std::max(1, g.settings.vet_chat_requests_per_minute);
  // Counted before the body is checked, so malformed questions use up the allowance too, while a
  // wrong method does not.
  if (auto refused =
          rate_limited(g, "vet-chat:" + req.caller.user_id, limit, kRateWindow, [](int wait) {
            return "Limite de uso alcanzado. Intenta en " + std::to_string(wait) + " segundos.";
          })) {
    return *refused;
  }
  if (!req.body.is_object()) return error(400, "No se proporcionó un mensaje.");
  auto message = req.body.find("message");
  // A message of only spaces, tabs or line breaks counts as missing.
  if (message == req.body.end() || !message->is_string() ||
      message->get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos) {
    return error(400, "No se proporcionó un mensaje.");
  }
  const std::string question = message->get<std::string>();
  // A long question is refused rather than cut, unlike history entries, so the user knows that it
  // was not read in full.
  if (char_count(question) > kMaxQuestionChars) {
    return error(413, "La consulta es demasiado larga: escribe como máximo " +
                          std::to_string(kMaxQuestionChars) + " caracteres.");
  }
  // value() falls back only when the key is absent; a null or wrongly typed context passes
  // through, and context_text reads it as empty.
  const json context = req.body.value("clientContext", json::object());
  const auto summary = farm_summary(g, req.caller, context_text(context, "haciendaId"));

  json messages = json::array();
  messages.push_back({{"role", "system"}, {"content", vet_chat_instructions(context, summary)}});
  for (const json& m : clean_history(req.body.value("history", json::array()))) {
    messages.push_back(m);
  }
  // Comes last, after the history, so the model takes it as the turn to answer.
  messages.push_back({{"role", "user"}, {"content", question}});

  const ModelReply reply =
      ask_model({g.settings.model_service_url, g.settings.model_service_key,
                 g.settings.model_service_model, g.settings.model_service_timeout_seconds},
                messages);
  if (reply.outcome != ModelOutcome::answered) {
    // The outcome is logged as its position in ModelOutcome, for example 3 for timed_out, so
    // reordering that enum changes what the logged numbers mean.
    log_event("warn", "vet-chat model call failed",
              {{"outcome", static_cast<int>(reply.outcome)}, {"status", reply.http_status}});
    return model_failure(reply);
  }
  return {200, {{"reply", reply.content}}};
}

}  // namespace corralix::cloud::functions
