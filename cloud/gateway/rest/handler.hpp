#pragma once
// /rest/v1: table queries and function calls in the hosted service's grammar, run under the
// caller's role and claims so that row-level security decides.

#include <libpq-fe.h>

#include "rest/http_types.hpp"
#include "rest/schema_cache.hpp"

namespace corralix::cloud::rest {

/// Answers one request in one transaction on `conn` (a connection not inside a transaction).
/// Never throws: every failure is an error response.
HttpResponse handle(const HttpRequest& req, const Caller& caller, PGconn* conn,
                    const SchemaCache& cache, const RestSettings& settings);

}  // namespace corralix::cloud::rest
