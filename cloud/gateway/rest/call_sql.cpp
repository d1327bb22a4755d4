/*
 * Builds the one SQL statement that calls a function whose arguments the plan has already matched.
 * Values are bound as JSON, names are quoted, and the return kind decides the shape: a null for
 * void, JSON text for one value, or rows passed to render_answer.
 */
#include "rest/sql_query.hpp"

namespace corralix::cloud::rest {

Query call_statement(const Plan& plan) {
  Query q;
  const CallPlan& c = plan.call;
  const Function& fn = *c.function;
  std::string record, call_args;
  if (c.single_json_arg) {
    // The whole JSON is the one argument, cast to its declared type instead of being split by
    // name.
    call_args = q.bind(c.args_json) + "::" + fn.args[0].type;
  } else {
    for (const FunctionArg* a : c.args) {
      if (!record.empty()) {
        record += ", ";
        call_args += ", ";
      }
      record += quote_ident(a->name) + " " + a->type;
      // For p_min numeric the record gets "p_min" numeric and the call gets "p_min" := _a."p_min".
      call_args += quote_ident(a->name) + " := _a." + quote_ident(a->name);
    }
  }
  // Arguments come in as one JSON object, typed by the function's own declaration.
  const std::string args_from =
      record.empty() ? ""
                     : "json_to_record(" + q.bind(c.args_json) + "::json) AS _a(" + record + ")";
  const std::string call = qualified(fn.name) + "(" + call_args + ")";

  const bool rows = fn.returns_set || fn.returns == Function::Returns::Composite;
  const std::string from_args = args_from.empty() ? "" : " FROM " + args_from;
  if (fn.returns == Function::Returns::Void) {
    q.sql = "SELECT NULL::text FROM (SELECT " + call + from_args + ") _v";
    return q;
  }
  if (!rows) {
    q.sql = "SELECT to_json(" + call + ")::text" + from_args;
    return q;
  }
  // LATERAL lets the call read the columns of _a; without arguments the call stands alone in FROM.
  const std::string from = args_from.empty() ? call : args_from + " CROSS JOIN LATERAL " + call;
  // True for a set of plain values, such as SETOF text, whose rows have no columns of their own to
  // select.
  const bool scalar_rows = fn.returns != Function::Returns::Composite;
  q.sql = render_answer(plan.read, from, "", q, plan.count, plan.single, plan.head, scalar_rows);
  return q;
}

}  // namespace corralix::cloud::rest
