#pragma once
// Files stored whole: the buyer book, the pasture document, the module settings, the rate
// history, the news-feed settings and the stored news feed.

#include <string>

#include "commands/data_files/host_paths.hpp"
#include "commands/json/json_value.hpp"
#include "commands/records/sales.hpp"
#include "commands/records/settings.hpp"
#include "commands/result.hpp"

namespace corralix::data_files {

Result<records::BuyersMap> load_buyers(const HostPaths& paths);
Status save_buyers(const HostPaths& paths, const records::BuyersMap& buyers);
Status add_buyer(const HostPaths& paths, const std::string& name, const records::Buyer& buyer);
Status delete_buyer(const HostPaths& paths, const std::string& name);

Result<json::JsonValue> load_potreros(const HostPaths& paths);
Status save_potreros(const HostPaths& paths, const json::JsonValue& data);

records::ModuleConfig default_module_config();
Result<records::ModuleConfig> load_module_config(const HostPaths& paths);
Status save_module_config(const HostPaths& paths, const records::ModuleConfig& config);
Result<bool> is_first_run(const HostPaths& paths);

Result<records::RatesHistory> load_rates_history(const HostPaths& paths);
/// Files the rates under today's local date ("%Y-%m-%d"), replacing that day's entry.
Status save_rates(const HostPaths& paths, const records::Rates& rates);

records::FeedConfig default_feed_config();
Result<records::FeedConfig> load_feed_config(const HostPaths& paths);
Status save_feed_config(const HostPaths& paths, const records::FeedConfig& config);
Result<records::FeedCache> load_feed_cache(const HostPaths& paths);

}  // namespace corralix::data_files
