#include "commands/network/nitter_feed.hpp"

namespace corralix::network {

Result<std::vector<records::FeedItem>> fetch_nitter_feed(const data_files::HostPaths&) {
  return Result<std::vector<records::FeedItem>>::failure(
      "fetch_nitter_feed is not available in this build");
}

}  // namespace corralix::network
