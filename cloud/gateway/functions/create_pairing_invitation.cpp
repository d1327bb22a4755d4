#include "functions/create_pairing_invitation.hpp"

#include "base/gateway.hpp"
#include "db/uuid_text.hpp"
#include "functions/device_pairing.hpp"
#include "functions/helpers.hpp"

namespace corralix::cloud::functions {

using nlohmann::json;

namespace {

// The web edition's address: its own setting, else where mail links lead, else the gateway.
std::string web_edition_address(const Gateway& g) {
  if (!g.settings.pairing_url.empty()) return g.settings.pairing_url;
  if (!g.settings.site_url.empty()) return g.settings.site_url;
  return g.public_url + "/";
}

}  // namespace

FunctionResponse create_pairing_invitation(const FunctionRequest& req, Gateway& g) {
  // The database refuses device sessions too; this answers before any work.
  auto profile = body_text(req.body, "profile_id");
  if (profile && !db::uuid_shaped(*profile)) profile.reset();
  json reply;
  try {
    as_caller(g, req.caller, [&](PGconn* conn) {
      auto r =
          db::exec(conn, "SELECT public.create_pairing_invitation($1::uuid, $2, $3, $4)::text",
                   {profile, body_text(req.body, "device_kind"),
                    body_text(req.body, "pairing_method"), body_text(req.body, "suggested_label")});
      reply = json::parse(db::text(r.get(), 0, 0));
    });
  } catch (const db::DbError& e) {
    return refused_by_database(e);
  }
  reply["url"] = pairing_address(web_edition_address(g), reply.value("pairing_code", ""));
  return {200, reply};
}

}  // namespace corralix::cloud::functions
