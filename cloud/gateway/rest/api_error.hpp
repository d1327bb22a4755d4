#pragma once
// Every error /rest/v1 can answer, with its code, HTTP status and text in one place.

#include <optional>
#include <string>
#include <vector>

#include "db/user_facing_errors.hpp"
#include "rest/http_types.hpp"

namespace corralix::cloud::rest {

struct ApiError {
  int status = 400;
  std::string code;
  std::string message;
  std::optional<std::string> details;
  std::optional<std::string> hint;
};

/// Thrown by the parsing and planning stages; the handler turns it into a response.
struct ApiException {
  ApiError error;
};

namespace errors {
// Request errors.
ApiError parse(const std::string& what, const std::string& text, const std::string& detail);
ApiError invalid_body(const std::string& details);
ApiError invalid_range(const std::string& details);
ApiError unacceptable_schema(const std::string& schema);
ApiError unsupported_media_type(const std::string& type);
ApiError not_acceptable(const std::string& type);
ApiError not_embedded(const std::string& name);
ApiError unsupported_method(const std::string& method);
ApiError rpc_method(const std::string& method);
ApiError singular(long long rows);
ApiError range_not_satisfiable(long long offset, long long total);
// Schema cache errors.
ApiError no_relationship(const std::string& parent, const std::string& child);
ApiError ambiguous_relationship(const std::string& parent, const std::string& child,
                                const std::vector<std::string>& candidates);
ApiError no_function(const std::string& name, const std::vector<std::string>& args,
                     const std::optional<std::string>& suggestion);
ApiError ambiguous_function(const std::vector<std::string>& signatures);
ApiError no_payload_column(const std::string& column, const std::string& table);
ApiError no_table(const std::string& name, const std::optional<std::string>& suggestion);
ApiError no_column(const std::string& table, const std::string& column);
ApiError not_insertable(const std::string& table);
// Identity errors.
ApiError jwt_expired();
ApiError jwt_invalid(const std::string& why);
ApiError session_ended();
ApiError unknown_role();
// Database errors.
ApiError database_unavailable();
// No connection could be had before the request began: nothing was changed.
ApiError database_unreachable();
// The connection broke while COMMIT was on its way: the change may or may not be stored.
ApiError commit_outcome_unknown();
// A failure every service words the same (a time-out, a value too large, a busy share).
ApiError from_user_facing(const db::UserFacingError& error);
ApiError not_sent(const std::string& why);
ApiError internal();
ApiError from_postgres(const std::string& sqlstate, const std::string& message,
                       std::optional<std::string> details, std::optional<std::string> hint,
                       bool anonymous);
}  // namespace errors

/// The HTTP status the service answers for a PostgreSQL SQLSTATE.
int status_for_sqlstate(const std::string& sqlstate, bool anonymous);

HttpResponse to_response(const ApiError& error);

}  // namespace corralix::cloud::rest
