#pragma once
// The second stage: a request checked against the schema cache. Every name in a plan exists.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rest/api_request.hpp"
#include "rest/query_tree.hpp"
#include "rest/schema_cache.hpp"

namespace corralix::cloud::rest {

/// One key of an output object: a column, or an embedded relation (index into `children`).
struct OutputField {
  std::string key;
  std::string column;
  std::string cast;
  int embed = -1;
};

struct ReadPlan {
  std::string relation;  // the table's (or function's) name, for messages
  std::string source;    // FROM item, already quoted; empty means the table itself
  const std::vector<Column>* columns = nullptr;
  std::vector<OutputField> fields;
  std::vector<LogicNode> where;
  std::vector<OrderTerm> order;
  std::optional<long long> limit;
  long long offset = 0;

  // Set when this plan is embedded in its parent.
  std::string key;
  bool inner = false;
  bool to_one = false;
  bool output = true;                                     // an empty embed only filters
  std::vector<std::pair<std::string, std::string>> join;  // (this column, parent column)
  std::vector<ReadPlan> children;

  bool has_column(const std::string& name) const;
  int child_index(const std::string& key) const;
};

struct MutatePlan {
  const Table* table = nullptr;
  std::vector<std::string> columns;  // written columns, in payload order
  std::vector<std::string> conflict;
  Preferences::Resolution resolution = Preferences::Resolution::None;
  bool missing_default = false;
  std::vector<LogicNode> where;
  std::vector<OrderTerm> order;
  std::optional<long long> limit;
};

struct CallPlan {
  const Function* function = nullptr;
  std::vector<const FunctionArg*> args;  // the named arguments given
  bool single_json_arg = false;          // the whole payload goes to one unnamed json parameter
  std::string args_json;                 // a JSON object with the arguments
};

struct Plan {
  ApiRequest::Action action = ApiRequest::Action::Read;
  ReadPlan read;  // rows to answer with (reads, representations, set-returning calls)
  MutatePlan mutate;
  CallPlan call;
  std::string_view body;  // payload JSON text for mutations (a view of the request's body)
  std::string wrapped;    // a single object payload made a one-row array

  std::string_view payload() const { return wrapped.empty() ? body : std::string_view(wrapped); }
  bool head = false;
  bool single = false;
  bool count = false;
  bool representation = false;
};

/// Checks the request against the cache. Throws ApiException for unknown names.
Plan make_plan(const ApiRequest& request, const SchemaCache& cache, const RestSettings& settings);

}  // namespace corralix::cloud::rest
