#pragma once
// The shape of an edge function reached at /functions/v1/{name}: what it is handed and what it
// answers. The functions themselves live in functions/; the router verifies the caller first.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "base/caller.hpp"

namespace corralix::cloud {
struct Gateway;
}

namespace corralix::cloud::functions {

struct FunctionRequest {
  std::string method;
  nlohmann::json body;                         // the parsed JSON body; null when there was none
  std::map<std::string, std::string> headers;  // lower-case names
  std::string remote_address;
  Caller caller;  // verified; for functions with require_user, an authenticated user
};

struct FunctionResponse {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  std::map<std::string, std::string> headers = {};  // extra answer headers (e.g. Retry-After)
};

using Handler = std::function<FunctionResponse(const FunctionRequest&, Gateway&)>;

struct EdgeFunction {
  Handler run;
  // Most functions act for a signed-in user; the few that sign a device in do not.
  bool require_user = true;
};

using Registry = std::map<std::string, EdgeFunction>;

}  // namespace corralix::cloud::functions
