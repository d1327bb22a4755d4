#include "functions/invite_member.hpp"

#include <chrono>
#include <stdexcept>

#include "auth/routes.hpp"
#include "base/email_address.hpp"
#include "base/gateway.hpp"
#include "base/log.hpp"
#include "db/connection.hpp"
#include "functions/helpers.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

namespace {

const char* const kBadRequest = "Los datos de la invitación no son válidos.";

// Thrown inside the transaction so that the member row goes back when the mail cannot leave.
struct MailFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The address reads as another account's on screen; its Spanish message goes to the page.
struct LooksLikeAnother : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A refusal raised by the invitation's SQL, with its Spanish message.
FunctionResponse refusal_of(const db::DbError& e) {
  const std::string& state = e.sqlstate();
  if (state == "42501") return error(403, e.what());
  if (state == "23505") return error(409, e.what());
  if (state == "22023") return error(400, e.what());
  if (state.rfind("22", 0) == 0) return error(400, kBadRequest);
  throw;
}

void send_notice(Gateway& g, const std::string& email) {
  mail::Mail m;
  m.to = email;
  m.subject = "Te agregaron a un equipo de Corralix";
  m.text =
      "Hola:\n\nTe invitaron a trabajar en un equipo de Corralix con tu cuenta de este correo.\n"
      "La próxima vez que inicies sesión verás la cuenta del equipo:\n\n" +
      auth::link_target(g, "") + "\n";
  g.mailer->send(m);
}

}  // namespace

FunctionResponse invite_member(const FunctionRequest& req, Gateway& g) {
  const json& body = req.body;
  if (!body.is_object() || !body.value("email", json()).is_string() ||
      !body.value("role_id", json()).is_string() ||
      !body.value("hacienda_ids", json()).is_array()) {
    return error(400, kBadRequest);
  }
  json farms = json::array();
  for (const auto& id : body["hacienda_ids"]) {
    if (!id.is_string()) return error(400, kBadRequest);
    farms.push_back(id);
  }
  db::Param name;
  if (body.contains("display_name") && !body["display_name"].is_null()) {
    if (!body["display_name"].is_string()) return error(400, kBadRequest);
    name = body["display_name"].get<std::string>();
  }
  const std::string email = normalise_email(body["email"].get<std::string>());
  switch (email_problem(email)) {
    case EmailProblem::invisible:
      return error(400,
                   "El correo electrónico tiene caracteres invisibles o que no son letras; "
                   "escríbelo de nuevo a mano.");
    case EmailProblem::mixed_script:
      return error(400,
                   "El correo electrónico mezcla letras de distintos alfabetos (por ejemplo, una "
                   "\"а\" cirílica entre letras latinas); escríbelo de nuevo a mano.");
    case EmailProblem::none:
      break;
  }

  try {
    // The account comes from the session; only its managers spend its invitations.
    std::string account;
    as_service_for(g, req.caller, [&](PGconn* conn) {
      account = db::text(db::exec(conn, "SELECT public.team_invite_account()::text").get(), 0, 0);
    });
    if (g.settings.invites_per_account_hour > 0) {
      if (auto limited = rate_limited(g, "invite-member:" + account,
                                      g.settings.invites_per_account_hour, std::chrono::hours(1))) {
        return *limited;
      }
    }

    // The member row and the invited user are written on one connection in one transaction:
    // all or nothing, and the request never waits for a second connection while holding one.
    std::string member_id;
    as_service_for(g, req.caller, [&](PGconn* conn) {
      auto r = db::exec(conn,
                        "SELECT public.invite_team_member($1, $2::uuid, "
                        "array(SELECT jsonb_array_elements_text($3::jsonb)::uuid), $4)::text",
                        {email, body["role_id"].get<std::string>(), farms.dump(), name});
      const json written = json::parse(db::text(r.get(), 0, 0));
      member_id = written["member_id"].get<std::string>();
      if (written["existing_user"].get<bool>()) {
        send_notice(g, email);
        return;
      }
      json data = json::object();
      if (name) data["display_name"] = *name;
      const auth::InviteResult invited = auth::invite_user(g, conn, email, data, "");
      if (invited.ok) return;
      // Someone registered the address meanwhile: a notice reaches them just as well.
      if (invited.code == "email_exists") {
        send_notice(g, email);
        return;
      }
      if (invited.code == "email_look_alike") throw LooksLikeAnother(invited.message);
      throw MailFailed(invited.message);
    });
    log_event("info", "team member invited", {{"member_id", member_id}});
    return {200, {{"ok", true}, {"member_id", member_id}, {"email", email}}};
  } catch (const db::DbError& e) {
    return refusal_of(e);
  } catch (const LooksLikeAnother& e) {
    return error(409, e.what());
  } catch (const MailFailed& e) {
    log_event("warn", "invitation mail failed", {{"error", e.what()}});
    return error(502, "No se pudo enviar el correo de invitación; no se guardó nada.");
  }
}

}  // namespace corralix::cloud::functions
