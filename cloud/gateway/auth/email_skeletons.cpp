/*
 * Keeps two accounts from having addresses that look the same on screen, using the skeleton stored
 * with each account. One function asks whether a new address would clash with another account; the
 * other fills in skeletons that stored accounts still lack. Both only look before they write, so
 * the unique index on the skeleton has the last word between gateways that run at once.
 */
#include "auth/email_skeletons.hpp"

#include "base/email_address.hpp"
#include "base/log.hpp"
#include "db/connection.hpp"

namespace corralix::cloud::auth {

bool another_account_reads_alike(PGconn* conn, const std::string& email,
                                 const std::string& skeleton) {
  auto r = db::exec(conn,
                    "SELECT 1 FROM auth.users WHERE email_skeleton = $1 "
                    "AND lower(email) NOT IN (lower($2), lower($2) || '.') LIMIT 1",
                    {skeleton, email});
  return db::rows(r.get()) > 0;
}

void fill_email_skeletons(PGconn* conn) {
  auto missing = db::exec(conn,
                          "SELECT id::text, email FROM auth.users WHERE email_skeleton IS NULL "
                          "ORDER BY created_at, id");
  int filled = 0;
  for (int i = 0; i < db::rows(missing.get()); ++i) {
    const std::string id = db::text(missing.get(), i, 0);
    const std::string skeleton = email_skeleton(normalise_email(db::text(missing.get(), i, 1)));
    try {
      // The NOT EXISTS test, together with the oldest-first order of the rows, is what lets the
      // oldest account keep a shared skeleton. RETURNING yields a row only when the update took
      // effect.
      auto r = db::exec(conn,
                        "UPDATE auth.users SET email_skeleton = $2 WHERE id = $1::uuid "
                        "AND email_skeleton IS NULL AND NOT EXISTS "
                        "(SELECT 1 FROM auth.users o WHERE o.email_skeleton = $2) RETURNING 1",
                        {id, skeleton});
      if (db::rows(r.get()) > 0) {
        ++filled;
        continue;
      }
    } catch (const db::DbError& e) {
      // Another gateway on the same database gave the skeleton away meanwhile.
      if (e.sqlstate() != "23505") throw;
    }
    log_event("warn", "account address reads as an older account's; left without a skeleton",
              {{"user_id", id}});
  }
  if (filled > 0) log_event("info", "account address skeletons filled", {{"accounts", filled}});
}

}  // namespace corralix::cloud::auth
