#pragma once
// The link to the /rest/v1 library: it holds the schema cache (read at start, again on NOTIFY
// and after the database comes back) and hands requests over with the caller's identity.
#include <libpq-fe.h>

#include <memory>
#include <mutex>
#include <string>

#include "base/caller.hpp"
#include "http/message.hpp"
#include "settings/settings.hpp"

namespace corralix::cloud {

class RestBridge {
 public:
  RestBridge();
  ~RestBridge();
  // Reads the schema cache from the catalog. Throws db::DbError.
  void reload(PGconn* conn);
  bool loaded() const;
  // Whether the request (`path` as for handle) calls a function that runs on the lane for jobs.
  bool runs_as_job(const http::Request& request, const std::string& path) const;
  // `path` is what follows /rest/v1; `identity` is the checked token (its problems are answered
  // here, in this API's words). Throws db::DbError when the connection is lost.
  http::Response handle(const http::Request& request, const std::string& path,
                        const Identity& identity, PGconn* conn, const Settings& settings);
  // The answer when no database connection could be had for the request.
  static http::Response database_down();
  // The answer when the connection broke while a change was being committed.
  static http::Response outcome_unknown();
  // The answer when the caller's session ended before the request's transaction began.
  static http::Response session_ended();
  // The answer to a body nested deeper than any the page sends.
  static http::Response json_too_deep();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corralix::cloud
