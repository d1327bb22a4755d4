#pragma once
// `fetch_nitter_feed`: news items read from the timeline pages of public Nitter instances.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/data_files/host_paths.hpp"
#include "commands/records/settings.hpp"
#include "commands/result.hpp"

namespace corralix::network {

/// Items of every account of the first instance that gives any; fails only when the feed
/// settings cannot be loaded or no HTTP client can be made.
Result<std::vector<records::FeedItem>> fetch_nitter_feed(const data_files::HostPaths& paths);

/// The items of one timeline page (at most five), as the fetch builds them.
std::vector<records::FeedItem> feed_items_from_page(std::string_view body,
                                                    const std::string& account,
                                                    const std::string& instance,
                                                    const std::string& timestamp);

/// Settings the page can write are checked before they make an address: a plain host name, and
/// an account handle of 1 to 15 letters, digits or underscores.
bool is_plain_host_name(std::string_view host);
bool is_account_handle(std::string_view handle);

/// Character references decoded in one pass (the five named ones, nbsp, and numeric ones).
std::string decode_character_references(std::string_view text);

#ifdef CORRALIX_TEST_SEAMS
namespace test_seams {
struct FeedTransport {
  long timeout_ms = 10000;
  bool plain_http = false;  // http instead of https
  int connect_port = 0;     // every instance host is reached at 127.0.0.1 on this port
};
void set_feed_transport(std::optional<FeedTransport> transport);
}  // namespace test_seams
#endif

}  // namespace corralix::network
