#pragma once
// Serves the embedded front-end on the local origin: path fallbacks, content types, and the
// security-policy header on HTML answers. Reads nothing but the table.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/embedded_frontend.hpp"

namespace corralix::shell {

struct AssetResponse {
  int status = 200;
  std::string key;  // the table entry that answered
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

/// The content type a file is served with, from its name.
std::string_view content_type_for(std::string_view path);

class AssetServer {
 public:
  AssetServer(const EmbeddedFrontend& frontend, std::string configured_policy);

  /// The answer for a request path (the URL's path, without query or fragment).
  AssetResponse serve(std::string_view request_path) const;

  /// The table key a request path resolves to: exact, then ".html", then "/index.html" inside it,
  /// last "/index.html". Empty when the table has no "/index.html".
  std::string resolve(std::string_view request_path) const;

  bool contains(std::string_view key) const { return by_path_.contains(key); }

 private:
  const EmbeddedFrontend& frontend_;
  std::string configured_policy_;
  std::unordered_map<std::string_view, const EmbeddedAsset*> by_path_;
};

/// Decompresses one asset; throws std::runtime_error when the stored bytes are damaged.
std::string decompress(const EmbeddedAsset& asset);

}  // namespace corralix::shell
