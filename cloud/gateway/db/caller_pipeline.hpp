#pragma once
// The caller's transaction start and the request's own statements in one round trip.
#include <vector>

#include "db/caller_session.hpp"
#include "db/connection.hpp"

namespace corralix::cloud::db {

// One statement with text parameters (nullptr binds NULL); both outlive the call. `keep`: a
// text sent again and again, which the connection prepares once and then only binds and runs.
struct Statement {
  const char* sql;
  std::vector<const char*> values;
  bool keep = false;
};

// What begin_as does, with `statements` sent behind it in one libpq pipeline: their results
// come back in `results`, in order (PGRES_PIPELINE_ABORTED behind a failed one, none when the
// connection gave none), and the caller ends the transaction unless a COMMIT was among them.
// An ended session stops the pipeline before the statements run. On session_ended and on a
// throw, `results` is empty and nothing is left open.
Begun begin_as_and_run(PGconn* conn, const CallerContext& caller, bool read_only,
                       const std::vector<Statement>& statements, std::vector<Result>& results);

}  // namespace corralix::cloud::db
