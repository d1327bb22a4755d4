#pragma once
// `fetch_nitter_feed`: news items read from the timeline pages of public Nitter instances.

#include <vector>

#include "commands/data_files/host_paths.hpp"
#include "commands/records/settings.hpp"
#include "commands/result.hpp"

namespace corralix::network {

Result<std::vector<records::FeedItem>> fetch_nitter_feed(const data_files::HostPaths& paths);

}  // namespace corralix::network
