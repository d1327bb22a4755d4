#include "rest/handler.hpp"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "db/caller_pipeline.hpp"
#include "db/caller_session.hpp"
#include "db/connection.hpp"
#include "rest/api_error.hpp"
#include "rest/api_request.hpp"
#include "rest/input_refusal.hpp"
#include "rest/plan.hpp"
#include "rest/sql_query.hpp"

namespace corralix::cloud::rest {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::optional<std::string> field(const PGresult* r, int code) {
  const char* value = PQresultErrorField(r, code);
  if (!value) return std::nullopt;
  return std::string(value);
}

/// The values a request sent, with the types they were read as: the columns of the rows it
/// writes, or the arguments of the function it calls. Filters are not listed.
std::vector<SentValue> sent_values(const Plan& plan) {
  std::vector<SentValue> sent;
  auto add = [&](std::string field, const std::string& type, const nlohmann::json& value) {
    std::string text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      text = value.dump();
    } else {
      return;
    }
    sent.push_back({std::move(field), type, std::move(text)});
  };
  try {
    if (plan.action == ApiRequest::Action::Call) {
      if (!plan.call.function || plan.call.single_json_arg) return sent;
      const auto args = nlohmann::json::parse(plan.call.args_json);
      for (const FunctionArg* a : plan.call.args) {
        if (!args.is_object() || !args.contains(a->name)) continue;
        const bool prefixed = a->name.rfind("p_", 0) == 0;
        add(prefixed ? a->name.substr(2) : a->name, a->type, args[a->name]);
      }
    } else if ((plan.action == ApiRequest::Action::Insert ||
                plan.action == ApiRequest::Action::Update) &&
               plan.mutate.table) {
      auto rows = nlohmann::json::parse(plan.payload());
      if (!rows.is_array()) rows = nlohmann::json::array({rows});
      for (const auto& row : rows) {
        if (!row.is_object()) continue;
        for (const auto& [key, value] : row.items()) {
          if (const Column* column = plan.mutate.table->column(key)) add(key, column->type, value);
        }
      }
    }
  } catch (const nlohmann::json::exception&) {
    // A body the plan took is JSON; should it not read, the refusal names no field.
  }
  return sent;
}

ApiError database_error(PGconn* conn, const PGresult* r, bool anonymous,
                        const Plan* plan = nullptr) {
  const auto state = field(r, PG_DIAG_SQLSTATE);
  if (db::server_gone(conn, state.value_or(""))) return errors::database_unavailable();
  // Refused by libpq itself, before the server saw it.
  if (!state) return errors::not_sent(PQerrorMessage(conn));
  const std::string message = field(r, PG_DIAG_MESSAGE_PRIMARY).value_or("");
  if (plan) {
    // A value PostgreSQL could not read or keep: said in Spanish, naming the value and field.
    const auto refusal = input_refusal(*state, message, field(r, PG_DIAG_COLUMN_NAME).value_or(""),
                                       sent_values(*plan));
    if (refusal)
      return errors::from_postgres(*state, *refusal, std::nullopt, std::nullopt, anonymous);
  }
  return errors::from_postgres(*state, message, field(r, PG_DIAG_MESSAGE_DETAIL),
                               field(r, PG_DIAG_MESSAGE_HINT), anonymous);
}

/// One request's transaction: rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(PGconn* conn) : conn_(conn) {}
  ~Transaction() {
    // A COMMIT sent with the statement may have ended it already.
    if (open_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      Result(PQexec(conn_, "ROLLBACK"), &PQclear);
    }
  }
  void begun() { open_ = true; }
  /// COMMIT went with the statement; its answer is read by commit().
  void commit_sent(db::Result answer) { commit_answer_ = std::move(answer); }
  /// Empty on success, the error otherwise (the transaction is then gone either way).
  std::optional<ApiError> commit(bool anonymous) {
    open_ = false;
    Result r(commit_answer_ ? commit_answer_.release() : PQexec(conn_, "COMMIT"), &PQclear);
    if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) return std::nullopt;
    ApiError error = database_error(conn_, r.get(), anonymous);
    // The server may have stored the change before the connection broke.
    if (error.code == "PGRST001") return errors::commit_outcome_unknown();
    return error;
  }

 private:
  PGconn* conn_;
  bool open_ = false;
  db::Result commit_answer_;
};

HttpResponse json_response(int status, std::string body, bool single) {
  HttpResponse response;
  response.status = status;
  response.headers["content-type"] = single ? "application/vnd.pgrst.object+json; charset=utf-8"
                                            : "application/json; charset=utf-8";
  response.body = std::move(body);
  return response;
}

std::string range_text(long long offset, long long rows, std::optional<long long> total) {
  const std::string of = total ? std::to_string(*total) : "*";
  if (rows == 0) return "*/" + of;
  return std::to_string(offset) + "-" + std::to_string(offset + rows - 1) + "/" + of;
}

Query statement_for(const Plan& plan) {
  switch (plan.action) {
    case ApiRequest::Action::Read:
      return read_statement(plan);
    case ApiRequest::Action::Call:
      return call_statement(plan);
    default:
      return mutate_statement(plan);
  }
}

// A table read without embeds that picks at most one row by the table's one-column primary key:
// whatever the values, the planner expects one row and looks it up by the key, so a plan made
// without them is the plan made with them, and the connection can keep the statement prepared.
// (Embeds are left out: their plans weigh the caller's own row counts, which a kept plan would
// carry over from one caller to the next.)
bool read_by_key(const Plan& plan, const SchemaCache& cache) {
  const ReadPlan& read = plan.read;
  if (plan.action != ApiRequest::Action::Read || !read.source.empty() || read.where.empty() ||
      !read.children.empty()) {
    return false;
  }
  const Table* table = cache.table(read.relation);
  if (!table || read.columns != &table->columns || table->is_view ||
      table->primary_key.size() != 1) {
    return false;
  }
  for (const auto& node : read.where) {
    if (node.kind != LogicNode::Kind::Leaf || node.negated || node.leaf.negated ||
        node.leaf.op != FilterOp::Eq || node.leaf.column != table->primary_key[0]) {
      return false;
    }
  }
  return true;
}

HttpResponse run(const Plan& plan, const ApiRequest& api, const Caller& caller, PGconn* conn,
                 bool keep) {
  const bool anonymous = caller.role == "anon";
  if (!conn || PQstatus(conn) != CONNECTION_OK) return to_response(errors::database_unavailable());

  // An update without columns changes nothing; answer as if no row matched.
  if (plan.action == ApiRequest::Action::Update && plan.mutate.columns.empty()) {
    if (plan.single) return to_response(errors::singular(0));
    return plan.representation ? json_response(200, "[]", false) : HttpResponse{204, {}, ""};
  }

  const Query query = statement_for(plan);
  // A statement takes at most 65,535 values.
  if (query.params.size() > 65535) {
    return to_response(errors::parse("filters", "too many values",
                                     "A request may carry at most 65535 filter values"));
  }
  // libpq takes values as C strings: a NUL would silently cut a value short, so refuse it.
  for (const auto& p : query.params) {
    if (p && p->find('\0') != std::string::npos) {
      return to_response(errors::from_postgres("22021",
                                               "invalid byte sequence for encoding \"UTF8\": 0x00",
                                               std::nullopt, std::nullopt, anonymous));
    }
  }
  Transaction tx(conn);
  Caller limited = caller;
  if (plan.action == ApiRequest::Action::Call && plan.call.function &&
      plan.call.function->statement_timeout_ms && *plan.call.function->statement_timeout_ms > 0) {
    limited.statement_timeout_ms =
        static_cast<int>(std::min<long long>(*plan.call.function->statement_timeout_ms, 3'600'000));
  }
  // A table read in a read-only transaction leaves nothing behind, so committing it where the
  // answer turns out to be an error is the same as rolling it back: its COMMIT goes in the same
  // round trip. Everything else commits only once its answer is known to be good.
  const bool commit_with_statement = plan.action == ApiRequest::Action::Read && api.read_only;
  std::vector<db::Statement> statements{{query.sql.c_str(), {}, keep && commit_with_statement}};
  for (const auto& p : query.params) statements[0].values.push_back(p ? p->c_str() : nullptr);
  if (commit_with_statement) statements.push_back({"COMMIT", {}, true});
  std::vector<db::Result> answers;
  try {
    if (db::begin_as_and_run(conn, limited, api.read_only, statements, answers) ==
        db::Begun::session_ended) {
      return to_response(errors::session_ended());
    }
  } catch (const db::DbError& e) {
    if (e.connection_lost()) return to_response(errors::database_unavailable());
    return to_response(errors::from_postgres(
        e.sqlstate(), e.what(), e.detail().empty() ? std::nullopt : std::optional(e.detail()),
        e.hint().empty() ? std::nullopt : std::optional(e.hint()), anonymous));
  }
  tx.begun();
  if (commit_with_statement) tx.commit_sent(std::move(answers[1]));

  Result result(answers[0].release(), &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    return to_response(database_error(conn, result.get(), anonymous, &plan));
  }

  HttpResponse response;
  const bool rows_answer = PQnfields(result.get()) == 3;
  const bool is_mutation = plan.action == ApiRequest::Action::Insert ||
                           plan.action == ApiRequest::Action::Update ||
                           plan.action == ApiRequest::Action::Delete;
  if (rows_answer) {
    const PGresult* r = result.get();
    std::optional<long long> total;
    if (!PQgetisnull(r, 0, 0)) total = std::stoll(PQgetvalue(r, 0, 0));
    const long long rows = std::stoll(PQgetvalue(r, 0, 1));
    if (plan.single && rows != 1) return to_response(errors::singular(rows));
    const long long offset = is_mutation ? 0 : plan.read.offset;
    if (total && offset > 0 && offset >= *total && rows == 0) {
      return to_response(errors::range_not_satisfiable(offset, *total));
    }
    int code = 200;
    if (plan.action == ApiRequest::Action::Insert) code = 201;
    if (total && rows < *total) code = 206;
    const bool body = !plan.head && !(is_mutation && !plan.representation);
    response = json_response(code, body ? std::string(PQgetvalue(r, 0, 2)) : "", plan.single);
    if (is_mutation && !plan.representation) response.headers.erase("content-type");
    if (is_mutation && plan.count) total = rows;
    if (!is_mutation || plan.count)
      response.headers["content-range"] = range_text(offset, rows, total);
  } else if (is_mutation) {
    const long long rows = std::atoll(PQcmdTuples(result.get()));
    response.status = plan.action == ApiRequest::Action::Insert ? 201 : 204;
    response.headers["content-range"] = "*/" + (plan.count ? std::to_string(rows) : "*");
  } else {
    // A function with one value: its JSON, or nothing for void.
    if (plan.call.function->returns == Function::Returns::Void) {
      response.status = 204;
    } else {
      const PGresult* r = result.get();
      response = json_response(200, PQgetisnull(r, 0, 0) ? "null" : PQgetvalue(r, 0, 0), false);
      if (plan.head) response.body.clear();
    }
  }
  if (auto failed = tx.commit(anonymous)) return to_response(*failed);
  return response;
}

}  // namespace

HttpResponse handle(const HttpRequest& req, const Caller& caller, PGconn* conn,
                    const SchemaCache& cache, const RestSettings& settings) {
  if (caller.role != "anon" && caller.role != "authenticated" && caller.role != "service_role") {
    return to_response(errors::unknown_role());
  }
  try {
    const ApiRequest api = read_api_request(req);
    const Plan plan = make_plan(api, cache, settings);
    return run(plan, api, caller, conn, read_by_key(plan, cache));
  } catch (const ApiException& e) {
    return to_response(e.error);
  } catch (const std::exception& e) {
    return to_response(errors::internal());
  }
}

}  // namespace corralix::cloud::rest
