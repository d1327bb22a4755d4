/*
 * Turns a raw HTTP request into an ApiRequest: the path gives target and action, the headers give
 * preferences, media type and range, the query string gives select, filters, orders and paging,
 * and the body gives a payload shape. read_api_request drives the helpers in that order, and the
 * first refused input throws ApiException, so it alone decides the answer. Nothing here asks
 * whether a table or column exists. The result's body is a view, so the HttpRequest must outlive
 * the ApiRequest.
 */
#include "rest/api_request.hpp"

#include <cctype>

#include "rest/api_error.hpp"
#include "rest/query_parser.hpp"

namespace corralix::cloud::rest {
namespace {

// An absent header reads as empty text, so callers can't tell it from one sent empty.
std::string header(const HttpRequest& request, const std::string& name) {
  const auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string() : it->second;
}

// Returns a view into the argument, nothing copied. The casts matter: isspace is undefined for
// negative char values, which UTF-8 bytes can be.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string trim(std::string_view s) { return std::string(trimmed(s)); }

// Keeps empty parts, so "a,,b" gives three and empty text gives one empty part. The result is
// therefore never empty, which lets callers use back() unchecked. Quotes have no meaning here.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = s.find(sep, start);
    parts.push_back(trim(s.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// "calves.order" becomes {"calves", "order"}; callers take the last part off as directive or
// column and keep the rest as the embed path.
EmbedPath split_path(const std::string& key) {
  EmbedPath path;
  for (auto& part : split(key, '.')) path.push_back(part);
  return path;
}

// Unknown tokens are skipped without an error, and of two tokens for the same preference the later
// one wins.
Preferences read_preferences(const std::string& text) {
  Preferences prefer;
  for (const auto& token : split(text, ',')) {
    if (token == "return=representation") {
      prefer.returning = Preferences::Return::Representation;
    } else if (token == "return=minimal" || token == "return=headers-only") {
      prefer.returning = Preferences::Return::Minimal;
    } else if (token == "count=exact" || token == "count=planned" || token == "count=estimated") {
      // All three kinds set the same flag, so planned and estimated are not told apart from exact
      // after this.
      prefer.count = true;
    } else if (token == "resolution=merge-duplicates") {
      prefer.resolution = Preferences::Resolution::MergeDuplicates;
    } else if (token == "resolution=ignore-duplicates") {
      prefer.resolution = Preferences::Resolution::IgnoreDuplicates;
    } else if (token == "missing=default") {
      prefer.missing_default = true;
    }
  }
  return prefer;
}

/// True for the single-object media type; throws for types this API can't produce.
bool read_accept(const std::string& accept) {
  if (accept.empty()) return false;
  bool any_ok = false;
  for (const auto& item : split(accept, ',')) {
    // Parameters such as ";q=0.9" are cut off, so quality values play no part in the choice.
    const std::string type = trim(std::string_view(item).substr(0, item.find(';')));
    if (type == "application/vnd.pgrst.object+json" || type == "application/vnd.pgrst.object") {
      // Wins at once, even when plain JSON or an unsupported type stands beside it.
      return true;
    }
    if (type == "application/json" || type == "*/*" || type == "application/*" || type.empty()) {
      any_ok = true;
    }
  }
  if (!any_ok) throw ApiException{errors::not_acceptable(accept)};
  return false;
}

// "0-24" sets both ends; "5-" leaves range_to unset, an open end.
void read_range(ApiRequest& api, const std::string& text) {
  std::string_view s = text;
  if (s.substr(0, 6) == "items=") s.remove_prefix(6);
  const size_t dash = s.find('-');
  if (dash == std::string_view::npos) return;  // not a range this API knows: ignored
  try {
    api.range_from = parse_non_negative(s.substr(0, dash), "Range header");
    if (dash + 1 < s.size()) api.range_to = parse_non_negative(s.substr(dash + 1), "Range header");
  } catch (const ApiException&) {
    // Replaces the number parser's own error, so a bad header is answered as a range error.
    throw ApiException{errors::invalid_range("The Range header is not of the form from-to")};
  }
  if (api.range_to && *api.range_to < *api.range_from) {
    throw ApiException{
        errors::invalid_range("The lower boundary must be lower than or equal to "
                              "the upper boundary in the Range header.")};
  }
}

/// Handles `order`, `limit`, `offset`, `or`, `and` (optionally behind an embed path).
bool add_directive(ApiRequest& api, const std::string& key, const std::string& value) {
  EmbedPath path = split_path(key);
  const std::string last = path.back();
  path.pop_back();
  if (last == "order") {
    api.orders.push_back(PathOrder{path, parse_order(value)});
  } else if (last == "limit" || last == "offset") {
    // Each limit or offset becomes its own entry with the other half unset; they are not merged
    // here.
    PathPaging paging{path, std::nullopt, std::nullopt};
    (last == "limit" ? paging.limit : paging.offset) = parse_non_negative(value, last.c_str());
    api.paging.push_back(std::move(paging));
  } else if (last == "or" || last == "and") {
    // "calves.not.or" leaves {"calves", "not"} here; dropping "not" makes {"calves"} the embed
    // path and negates the tree.
    const bool negated = !path.empty() && path.back() == "not";
    if (negated) path.pop_back();
    api.filters.push_back(PathFilter{path, parse_logic(last == "or", negated, value)});
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Directives are tried first, so a key ending in order, limit, offset, or, and is never read as a
// column filter. For "farm.name" the path is {"farm"} and the column "name".
void add_filter(ApiRequest& api, const std::string& key, const std::string& value) {
  if (add_directive(api, key, value)) return;
  EmbedPath path = split_path(key);
  const std::string column = path.back();
  path.pop_back();
  // Reached by keys such as "farm.", whose last part is empty.
  if (column.empty()) throw ApiException{errors::parse("filter", key, "an empty column name")};
  LogicNode leaf;
  leaf.leaf = parse_condition(column, value);
  api.filters.push_back(PathFilter{path, std::move(leaf)});
}

ApiRequest read_api_request(const HttpRequest& request) {
  ApiRequest api;
  // Decoded before the slash check below, so an encoded slash counts as a real one and is refused.
  const std::string decoded_path = percent_decode(request.path, false);
  std::string_view path = decoded_path;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // Trailing slashes are already gone, so "/rpc/" has become "rpc" and is read as a table name.
  const bool is_call = path.substr(0, 4) == "rpc/";
  if (is_call) path.remove_prefix(4);
  if (path.empty() || path.find('/') != std::string_view::npos) {
    throw ApiException{errors::no_table(std::string(path), std::nullopt)};
  }
  api.target = std::string(path);

  const std::string& method = request.method;
  if (is_call) {
    if (method != "GET" && method != "HEAD" && method != "POST") {
      throw ApiException{errors::rpc_method(method)};
    }
    api.action = ApiRequest::Action::Call;
  } else if (method == "GET" || method == "HEAD") {
    api.action = ApiRequest::Action::Read;
  } else if (method == "POST") {
    api.action = ApiRequest::Action::Insert;
  } else if (method == "PATCH") {
    api.action = ApiRequest::Action::Update;
  } else if (method == "DELETE") {
    api.action = ApiRequest::Action::Delete;
  } else {
    throw ApiException{errors::unsupported_method(method)};
  }
  api.head = method == "HEAD";
  api.read_only = method == "GET" || method == "HEAD";

  // Both headers are checked whatever the method; blank or "public" passes.
  for (const char* profile : {"accept-profile", "content-profile"}) {
    const std::string schema = trim(header(request, profile));
    if (!schema.empty() && schema != "public") {
      throw ApiException{errors::unacceptable_schema(schema)};
    }
  }
  api.prefer = read_preferences(header(request, "prefer"));
  api.single = read_accept(header(request, "accept"));
  read_range(api, header(request, "range"));

  bool select_given = false;
  for (auto& [key, value] : parse_query_string(request.query)) {
    if (key == "select") {
      std::string cleaned;
      bool quoted = false;
      // Drops white space outside double quotes only, so a quoted name keeps its blanks.
      for (char c : value) {
        if (c == '"') quoted = !quoted;
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) continue;
        cleaned += c;
      }
      api.select = parse_select(cleaned);
      select_given = true;
    } else if (key == "columns") {
      api.columns = parse_name_list(value, "columns parameter");
    } else if (key == "on_conflict") {
      api.on_conflict = parse_name_list(value, "on_conflict parameter");
    } else if (is_call && api.read_only && !add_directive(api, key, value)) {
      // For a GET or HEAD call, "order=name" was consumed by add_directive in the condition, while
      // "p_min=0" lands here as an argument. A consumed key falls through, since the next branch
      // excludes such calls.
      api.call_params.emplace_back(key, value);
    } else if (!is_call || !api.read_only) {
      // Table requests and POST calls: a POST call takes its arguments from the body, so query
      // keys filter its rows.
      add_filter(api, key, value);
    }
  }
  if (!select_given) api.select = parse_select("");

  // A body sent with another method, DELETE included, is ignored.
  const bool has_body = method == "POST" || method == "PATCH";
  if (has_body) {
    const std::string type = header(request, "content-type");
    const std::string base = trim(std::string_view(type).substr(0, type.find(';')));
    // A missing content type is accepted as JSON.
    if (!base.empty() && base != "application/json") {
      throw ApiException{errors::unsupported_media_type(base)};
    }
    api.body = request.body;
    // Looked at in place: a body can be megabytes.
    if (is_call && trimmed(api.body).empty()) api.body = "{}";
    api.payload = read_payload_shape(api.body);
  }
  return api;
}

}  // namespace corralix::cloud::rest
