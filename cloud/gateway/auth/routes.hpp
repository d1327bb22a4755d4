#pragma once
// /auth/v1: accounts as supabase-js expects them.
#include <nlohmann/json.hpp>
#include <string>

#include "base/caller.hpp"
#include "http/message.hpp"

typedef struct pg_conn PGconn;

namespace corralix::cloud {
struct Gateway;
}

namespace corralix::cloud::auth {

// `path` is what follows /auth/v1 (e.g. "/token"); `identity` is the checked caller.
http::Response handle_auth(Gateway& gateway, const http::Request& request, const std::string& path,
                           const Identity& identity);

// Creates an invited user and mails the invitation link, inside the transaction open on `conn`
// (switched to the gateway's own rights for the rest of it): the caller commits it with its own
// work, or rolls both back when the result is not ok. It never asks the pool for another
// connection. Used by /auth/v1/invite and by edge functions.
struct InviteResult {
  bool ok = false;
  int status = 200;
  std::string code;
  std::string message;
  nlohmann::json user;
};
InviteResult invite_user(Gateway& gateway, PGconn* conn, const std::string& email,
                         const nlohmann::json& data, const std::string& redirect_to);

// Where a mail link may lead: the asked-for address when it is allowed, else the site address.
std::string link_target(const Gateway& gateway, const std::string& requested);

}  // namespace corralix::cloud::auth
