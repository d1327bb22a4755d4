#pragma once
// The link to the /rest/v1 library: it holds the schema cache (read at start, again on NOTIFY
// and after the database comes back) and hands requests over with the caller's identity.
#include <libpq-fe.h>

#include <memory>
#include <mutex>
#include <string>

#include "app/caller.hpp"
#include "http/message.hpp"

namespace corralix::cloud {

class RestBridge {
 public:
  RestBridge();
  ~RestBridge();
  // Reads the schema cache from the catalog. Throws db::DbError.
  void reload(PGconn* conn);
  bool loaded() const;
  // `path` is what follows /rest/v1. Throws db::DbError when the connection is lost.
  http::Response handle(const http::Request& request, const std::string& path, const Caller& caller,
                        PGconn* conn, long long max_rows);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corralix::cloud
