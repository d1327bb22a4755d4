#pragma once
// The page's production build as the host carries it: Brotli-compressed files and the hashes of
// the page's scripts, generated at build time by tools/embed_assets.

#include <cstddef>
#include <span>
#include <string_view>

namespace corralix::shell {

struct EmbeddedAsset {
  std::string_view path;                  // "/index.html", "/assets/index-CxY0ILfU.js"
  std::span<const unsigned char> brotli;  // the file, Brotli-compressed
  std::size_t plain_size;                 // its size once decompressed
};

struct CspHash {
  enum class Kind { Script, Style };
  Kind kind;
  std::string_view value;  // "'sha256-…'"
};

struct PageHashes {
  std::string_view page;  // "/index.html"
  std::span<const CspHash> hashes;
};

struct EmbeddedFrontend {
  std::span<const EmbeddedAsset> assets;
  std::span<const CspHash> global_hashes;  // one per script file, ordered by path ignoring case
  std::span<const PageHashes> page_hashes;
};

}  // namespace corralix::shell
