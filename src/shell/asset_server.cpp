#include "shell/asset_server.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "shell/csp.hpp"

namespace corralix::shell {

namespace {

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), s.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : kTypes)
    if (ends_with_ci(path, ext)) return type;
  return "application/octet-stream";
}

std::string decompress(const EmbeddedAsset& asset) {
  std::string out(asset.plain_size, '\0');
  std::size_t size = out.size();
  auto result = BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &size,
                                        reinterpret_cast<uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.plain_size)
    throw std::runtime_error("damaged embedded asset " + std::string(asset.path));
  return out;
}

AssetServer::AssetServer(const EmbeddedFrontend& frontend, std::string configured_policy)
    : frontend_(frontend), configured_policy_(std::move(configured_policy)) {
  for (const auto& asset : frontend_.assets) by_path_.emplace(asset.path, &asset);
}

std::string AssetServer::resolve(std::string_view request_path) const {
  std::string key(request_path);
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  if (key == "/") key = "/index.html";
  if (contains(key)) return key;
  if (contains(key + ".html")) return key + ".html";
  std::string folder = key;
  if (folder.back() != '/') folder += '/';
  if (contains(folder + "index.html")) return folder + "index.html";
  if (contains("/index.html")) return "/index.html";
  return {};
}

AssetResponse AssetServer::serve(std::string_view request_path) const {
  AssetResponse response;
  response.key = resolve(request_path);
  if (response.key.empty()) {
    response.status = 404;
    response.content_type = "text/plain";
    response.body = "not found";
    return response;
  }
  const EmbeddedAsset& asset = *by_path_.at(response.key);
  response.content_type = content_type_for(asset.path);
  response.body = decompress(asset);
  if (response.content_type == "text/html") {
    std::span<const CspHash> page;
    for (const auto& p : frontend_.page_hashes)
      if (p.page == asset.path) page = p.hashes;
    response.headers.emplace_back("Content-Security-Policy",
                                  header_policy(configured_policy_, frontend_.global_hashes, page));
  }
  return response;
}

}  // namespace corralix::shell
