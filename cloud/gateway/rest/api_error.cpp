/*
 * Builds the errors the REST side answers with and turns them into HTTP responses. Each function
 * under errors fixes the status, code and wording of one failure, and all of them go through make.
 * Database failures enter by from_postgres, which prefers a prepared user-facing text and
 * otherwise keeps PostgreSQL's own words with a status from status_for_sqlstate. to_response is
 * the last step and the only one that knows the JSON form.
 */
#include "rest/api_error.hpp"

#include <nlohmann/json.hpp>

#include "db/user_facing_errors.hpp"

namespace corralix::cloud::rest {
namespace {

// The separator goes in only once out holds text, so there is none at the front and an empty list
// gives an empty string.
std::string join(const std::vector<std::string>& items, const char* sep) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += sep;
    out += item;
  }
  return out;
}

// Details and hint left out here stay unset and become null in the JSON body.
ApiError make(int status, std::string code, std::string message,
              std::optional<std::string> details = std::nullopt,
              std::optional<std::string> hint = std::nullopt) {
  return ApiError{status, std::move(code), std::move(message), std::move(details), std::move(hint)};
}

}  // namespace

namespace errors {

ApiError parse(const std::string& what, const std::string& text, const std::string& detail) {
  // The message itself carries double quotes: what "filter" and text "a.b" give "failed to parse
  // filter (a.b)" with the quotes as part of the text. Where parsing failed goes into the details.
  return make(400, "PGRST100", "\"failed to parse " + what + " (" + text + ")\"", detail);
}

ApiError invalid_body(const std::string& details) {
  // A caller without a specific reason passes an empty string and gets the general message. The
  // reason is used as the message, not as details.
  return make(400, "PGRST102", details.empty() ? "Empty or invalid json" : details);
}

ApiError invalid_range(const std::string& details) {
  return make(416, "PGRST103", "Requested range not satisfiable", details);
}

ApiError unacceptable_schema(const std::string& schema) {
  return make(406, "PGRST106", "Invalid schema: " + schema, std::nullopt,
              "Only the following schemas are exposed: public");
}

ApiError unsupported_media_type(const std::string& type) {
  return make(415, "PGRST107", "Content-Type not acceptable: " + type);
}

ApiError not_acceptable(const std::string& type) {
  // Shares its code with unsupported_media_type; only the status tells them apart, 415 for what
  // the client sent and 406 for what it wants back.
  return make(406, "PGRST107", "None of these media types are available: " + type);
}

ApiError not_embedded(const std::string& name) {
  return make(400, "PGRST108", "'" + name + "' is not an embedded resource in this request",
              std::nullopt,
              "Verify that '" + name + "' is included in the 'select' query parameter.");
}

ApiError unsupported_method(const std::string& method) {
  return make(405, "PGRST117", "Unsupported HTTP method: " + method);
}

ApiError rpc_method(const std::string& method) {
  return make(405, "PGRST101", "Only GET and POST are allowed for functions, not " + method);
}

ApiError singular(long long rows) {
  // Used for no row as well as for several, so the count in the details is what tells the two
  // cases apart.
  return make(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
              "The result contains " + std::to_string(rows) + " rows");
}

ApiError range_not_satisfiable(long long offset, long long total) {
  return invalid_range("An offset of " + std::to_string(offset) +
                       " was requested, but there are only " + std::to_string(total) + " rows.");
}

ApiError no_relationship(const std::string& parent, const std::string& child) {
  return make(400, "PGRST200",
              "Could not find a relationship between '" + parent + "' and '" + child +
                  "' in the schema cache",
              "Searched for a foreign key relationship between '" + parent + "' and '" + child +
                  "' in the schema 'public', but no matches were found.");
}

ApiError ambiguous_relationship(const std::string& parent, const std::string& child,
                                const std::vector<std::string>& candidates) {
  std::vector<std::string> hinted;
  // Builds the spelling that settles the choice: child "pets" with candidates "fk_a" and "fk_b"
  // gives "'pets!fk_a', 'pets!fk_b'" in the hint, while the details list the bare names.
  for (const auto& c : candidates) hinted.push_back("'" + child + "!" + c + "'");
  return make(300, "PGRST201",
              "Could not embed because more than one relationship was found for '" + parent +
                  "' and '" + child + "'",
              "Relationships found through the foreign keys: " + join(candidates, ", "),
              "Try changing '" + child + "' to one of the following: " + join(hinted, ", ") +
                  ". Find the desired relationship in the 'details' key.");
}

// For name "add" and args "a" and "b" the message names public.add(a, b). Without arguments it
// shows empty parentheses and the details say "without parameters". The hint is set only when
// there is a suggestion.
ApiError no_function(const std::string& name, const std::vector<std::string>& args,
                     const std::optional<std::string>& suggestion) {
  const std::string list = join(args, ", ");
  std::optional<std::string> hint;
  if (suggestion) hint = "Perhaps you meant to call the function public." + *suggestion;
  return make(404, "PGRST202",
              "Could not find the function public." + name + "(" + list + ") in the schema cache",
              "Searched for the function public." + name +
                  (args.empty() ? " without parameters" : " with parameters " + list) +
                  " or with a single unnamed json/jsonb parameter, but no matches were found in "
                  "the schema cache.",
              hint);
}

ApiError ambiguous_function(const std::vector<std::string>& signatures) {
  return make(300, "PGRST203",
              "Could not choose the best candidate function between: " + join(signatures, ", "),
              std::nullopt,
              "Try renaming the parameters or the function itself in the database so function "
              "overloading can be resolved");
}

ApiError no_payload_column(const std::string& column, const std::string& table) {
  return make(400, "PGRST204",
              "Could not find the '" + column + "' column of '" + table + "' in the schema cache");
}

ApiError no_table(const std::string& name, const std::optional<std::string>& suggestion) {
  std::optional<std::string> hint;
  if (suggestion) hint = "Perhaps you meant the table 'public." + *suggestion + "'";
  return make(404, "PGRST205", "Could not find the table 'public." + name + "' in the schema cache",
              std::nullopt, hint);
}

ApiError no_column(const std::string& table, const std::string& column) {
  // Uses PostgreSQL's own code for an undefined column, with the same 400 that status_for_sqlstate
  // gives it, so a client sees one code whether the column is missed here or in the database.
  return make(400, "42703", "column " + table + "." + column + " does not exist");
}

ApiError not_insertable(const std::string& table) {
  return make(405, "PGRST117", "Cannot change rows of '" + table + "' through this request");
}

// Expiry has a code of its own, so a client can tell it from the other token failures, which share
// PGRST301.
ApiError jwt_expired() { return make(401, "PGRST303", "JWT expired"); }

ApiError jwt_invalid(const std::string& why) { return make(401, "PGRST301", why); }

ApiError session_ended() {
  return make(401, "PGRST301", "JWT session has ended", std::nullopt, "Sign in again.");
}

ApiError unknown_role() {
  return make(401, "PGRST301", "The caller's role is not one this API serves");
}

// Promises that nothing was changed, so it fits only failures before a commit was sent; once one
// is under way, commit_outcome_unknown is the answer.
ApiError database_unreachable() {
  return make(503, "PGRST001",
              "The database is not reachable right now; nothing was changed. Try again in a "
              "moment.");
}

ApiError commit_outcome_unknown() {
  return make(503, "PGRST001",
              "The connection to the database was lost while the change was being saved; it may "
              "or may not have been stored. Reload to check before trying again.");
}

ApiError from_user_facing(const db::UserFacingError& e) {
  // Passes on status, code and message only, so details and hint stay null.
  return make(e.status, e.code, e.message);
}

ApiError not_sent(const std::string& why) {
  return make(500, "PGRST000", "The request could not be sent to the database", why);
}

// Says nothing of the cause, which the client would not learn from this answer.
ApiError internal() { return make(500, "PGRST000", "Internal error while answering the request"); }

ApiError database_unavailable() {
  return make(503, "PGRST001", "The database is not available. Retrying the connection.",
              "The connection to PostgreSQL was lost or could not be made.");
}

ApiError from_postgres(const std::string& sqlstate, const std::string& message,
                       std::optional<std::string> details, std::optional<std::string> hint,
                       bool anonymous) {
  // A prepared text replaces the whole error, and the message, details and hint from the database
  // are then dropped.
  if (auto plain = db::user_facing(sqlstate)) return from_user_facing(*plain);
  return make(status_for_sqlstate(sqlstate, anonymous), sqlstate, message, std::move(details),
              std::move(hint));
}

}  // namespace errors

// Exact codes are tested before the two-character classes, because several are exceptions to their
// class: 40001 gives 409 while the rest of 40 gives 500, and 25006 gives 405 while the rest of 25
// gives 500. A new exception must go above the class tests.
int status_for_sqlstate(const std::string& s, bool anonymous) {
  auto prefix = [&](const char* p) { return s.rfind(p, 0) == 0; };
  // 40001: a confirmation made against data that changed since (nothing was done).
  if (s == "23503" || s == "23505" || s == "40001") return 409;
  if (s == "25006") return 405;
  if (s == "42883" || s == "42P01") return 404;
  if (s == "42P17") return 500;
  // The same refusal means "sign in" to an anonymous caller and "not allowed" to a known one.
  if (s == "42501") return anonymous ? 401 : 403;
  // Must stay above the test for class 53, which would make it a 503 and so invite a retry.
  if (s == "53400") return 500;
  if (s == "P0001") return 400;
  // no_data_found: our functions raise it for an id that is not the caller's or not there.
  if (s == "P0002") return 404;
  // Lost connections and exhausted resources may pass, so they get the status for which
  // to_response adds retry-after.
  if (prefix("08") || prefix("53")) return 503;
  if (prefix("0L") || prefix("0P") || prefix("28")) return 403;
  for (const char* p :
       {"09", "25", "2D", "38", "39", "3B", "40", "54", "55", "57", "58", "F0", "HV", "P0", "XX"}) {
    if (prefix(p)) return 500;
  }
  // What is left counts as the request's fault, such as 22P02 for a malformed value or 42703 for
  // an unknown column.
  return 400;
}

HttpResponse to_response(const ApiError& error) {
  // The ordered type keeps the keys as written here. Details and hint start as null, so all four
  // keys are there in every error body.
  nlohmann::ordered_json body{
      {"code", error.code}, {"details", nullptr}, {"hint", nullptr}, {"message", error.message}};
  if (error.details) body["details"] = *error.details;
  if (error.hint) body["hint"] = *error.hint;
  HttpResponse response;
  response.status = error.status;
  response.headers["content-type"] = "application/json; charset=utf-8";
  // The database is away for a moment: clients may come back shortly.
  if (error.status == 503) response.headers["retry-after"] = "1";
  // Messages can quote bytes that are not valid UTF-8. The replace handler puts a substitute
  // character in their place, where the default one would throw while the error is being answered.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

}  // namespace corralix::cloud::rest
