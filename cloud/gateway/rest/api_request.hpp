#pragma once
// The first stage: an HTTP request read into what it asks for, shapes checked, names not yet.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rest/http_types.hpp"
#include "rest/payload_shape.hpp"
#include "rest/query_tree.hpp"

namespace corralix::cloud::rest {

struct Preferences {
  enum class Return { Minimal, Representation };
  enum class Resolution { None, MergeDuplicates, IgnoreDuplicates };
  Return returning = Return::Minimal;
  bool count = false;
  Resolution resolution = Resolution::None;
  bool missing_default = false;
};

struct ApiRequest {
  enum class Action { Read, Insert, Update, Delete, Call };
  Action action = Action::Read;
  bool head = false;
  bool read_only = false;  // GET and HEAD run in a read-only transaction
  std::string target;      // table, or function for Call
  std::vector<SelectItem> select;
  std::vector<PathFilter> filters;
  std::vector<PathOrder> orders;
  std::vector<PathPaging> paging;
  std::optional<std::vector<std::string>> columns;
  std::vector<std::string> on_conflict;
  Preferences prefer;
  bool single = false;  // Accept: application/vnd.pgrst.object+json
  std::optional<long long> range_from;
  std::optional<long long> range_to;
  std::string_view body;  // the payload as sent (a view of the request's body)
  PayloadShape payload;   // its kind and keys
  std::vector<std::pair<std::string, std::string>> call_params;  // GET/HEAD call: by name
};

/// Reads the request. Throws ApiException for malformed input.
ApiRequest read_api_request(const HttpRequest& request);

/// Parses one filter parameter (`key=value`) and appends it to the request.
void add_filter(ApiRequest& request, const std::string& key, const std::string& value);

}  // namespace corralix::cloud::rest
