/*
 * Loads and saves JSON files that are handled as one value each. Loads go through one helper that
 * returns a default when the file is missing and puts a per-file prefix before read and parse
 * errors; saves go through another that creates the folder and writes atomically. Changes to a
 * single buyer or a single day's rates load the whole map, edit it and store it again, and stop
 * before the write when the load fails.
 */
#include "commands/data_files/settings_files.hpp"

#include <ctime>
#include <filesystem>

#include "commands/data_files/file_io.hpp"
#include "commands/json/text_reader.hpp"
#include "commands/json/writer.hpp"

#ifndef CORRALIX_FEED_DEFAULT_ACCOUNT
// Applies only when the build sets no value of its own.
#define CORRALIX_FEED_DEFAULT_ACCOUNT "BCV_ORG_VE"
#endif
#ifndef CORRALIX_FEED_DEFAULT_INSTANCE
#define CORRALIX_FEED_DEFAULT_INSTANCE "nitter.net"
#endif

namespace corralix::data_files {

namespace fs = std::filesystem;
using namespace records;

namespace {

struct Messages {
  const char* read;   // "Failed to read ...: "
  const char* parse;  // "Failed to parse ...: "
};

/// Reads `name` from the data folder (not created): `fallback` when nothing exists there.
template <class T, class Parse>
Result<T> load_whole(const HostPaths& paths, const char* name, Messages m, T fallback,
                     Parse parse) {
  fs::path file = data_dir(paths) / name;
  // A missing file is settled before the read, so the fallback stands for absence alone; a file
  // that is there but damaged is reported as an error.
  if (!path_exists(file)) return fallback;
  auto text = read_text_file(file);
  if (!text) return Result<T>::failure(m.read + text.error());
  auto parsed = parse(*text);
  if (!parsed) return Result<T>::failure(m.parse + parsed.error());
  return std::move(*parsed);
}

template <class T>
Result<T> load_record(const HostPaths& paths, const char* name, Messages m, T fallback) {
  return load_whole<T>(paths, name, m, std::move(fallback),
                       [](const std::string& text) { return records::parse_text<T>(text); });
}

/// Writes `text` as `name` in the data folder (created); `write_prefix` before a write failure.
Status store_whole(const HostPaths& paths, const char* name, const std::string& text,
                   const char* write_prefix) {
  auto folder = ensure_data_dir(paths);
  // A folder failure goes out bare; write_prefix is put only before errors of the write itself,
  // and an empty prefix leaves those bare as well.
  if (!folder) return Status::failure(folder.error());
  auto written = write_file_atomic(*folder / name, text);
  if (!written) return Status::failure(write_prefix + written.error());
  return ok_status();
}

constexpr const char* kBuyersFile = "compradores_db.json";
constexpr Messages kBuyers{"Failed to read buyers file: ", "Failed to parse buyers JSON: "};
constexpr Messages kModule{"Failed to read module config: ", "Failed to parse module config: "};
constexpr Messages kHistory{"Failed to read rates history: ", "Failed to parse rates history: "};
constexpr Messages kFeedConfig{"Failed to read feed config: ", "Failed to parse feed config: "};
constexpr Messages kFeedCache{"Failed to read feed cache: ", "Failed to parse feed cache: "};

// localtime_r fills the caller's own struct instead of the shared one that localtime uses. The
// text is zero-padded, ten characters for a four-digit year, so it fits the buffer with its
// terminator and sorts as text in date order.
std::string local_date_today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

}  // namespace

Result<BuyersMap> load_buyers(const HostPaths& paths) {
  return load_record<BuyersMap>(paths, kBuyersFile, kBuyers, {});
}

Status save_buyers(const HostPaths& paths, const BuyersMap& buyers) {
  return store_whole(paths, kBuyersFile, to_pretty(buyers), "");
}

// The name is the key, so adding a name already in the book replaces that buyer's entry.
Status add_buyer(const HostPaths& paths, const std::string& name, const Buyer& buyer) {
  auto buyers = load_buyers(paths);
  if (!buyers) return Status::failure(buyers.error());
  buyers->insert_or_assign(name, buyer);
  return save_buyers(paths, *buyers);
}

Status delete_buyer(const HostPaths& paths, const std::string& name) {
  auto buyers = load_buyers(paths);
  if (!buyers) return Status::failure(buyers.error());
  // Erasing an absent name does nothing; the book is still written, which creates the file if it
  // was missing.
  buyers->erase(name);
  return save_buyers(paths, *buyers);
}

// The document stays a generic JSON value, so no field is checked on load. A missing file gives an
// object with three empty arrays rather than a bare object.
Result<json::JsonValue> load_potreros(const HostPaths& paths) {
  json::JsonValue::Object empty;
  empty.emplace("asignaciones", json::JsonValue::Array{});
  empty.emplace("historial", json::JsonValue::Array{});
  empty.emplace("potreros", json::JsonValue::Array{});
  return load_whole<json::JsonValue>(
      paths, "potreros.json", {"Failed to read potreros file: ", "Failed to parse potreros JSON: "},
      json::JsonValue(std::move(empty)), [](const std::string& text) {
        auto parsed = json::parse_json(text);
        return parsed.value ? Result<json::JsonValue>(std::move(*parsed.value))
                            : Result<json::JsonValue>::failure(parsed.error);
      });
}

Status save_potreros(const HostPaths& paths, const json::JsonValue& data) {
  return store_whole(paths, "potreros.json", json::write_value(data, json::Layout::Pretty),
                     "Failed to write potreros file: ");
}

// The values are matched by position, so they must follow the field order of ModuleConfig.
ModuleConfig default_module_config() {
  return ModuleConfig{
      false,
      {"sales", "buyers", "health", "inventory", "personnel", "potreros", "situation"},
      "1.2.0"};
}

Result<ModuleConfig> load_module_config(const HostPaths& paths) {
  return load_record<ModuleConfig>(paths, "module_config.json", kModule, default_module_config());
}

Status save_module_config(const HostPaths& paths, const ModuleConfig& config) {
  return store_whole(paths, "module_config.json", to_pretty(config),
                     "Failed to write module config: ");
}

// With no config file the answer comes from default_module_config. A file that cannot be read or
// parsed is an error, not a first run.
Result<bool> is_first_run(const HostPaths& paths) {
  auto config = load_module_config(paths);
  if (!config) return Result<bool>::failure(config.error());
  return !config->first_run_complete;
}

Result<RatesHistory> load_rates_history(const HostPaths& paths) {
  return load_record<RatesHistory>(paths, "historial_tasas.json", kHistory, {});
}

Status save_rates(const HostPaths& paths, const Rates& rates) {
  auto folder = ensure_data_dir(paths);
  if (!folder) return Status::failure(folder.error());
  auto history = load_rates_history(paths);
  // Stopping here keeps the earlier days: writing after a failed load would leave a file with
  // today's entry alone.
  if (!history) return Status::failure(history.error());
  history->insert_or_assign(local_date_today(), rates);
  return store_whole(paths, "historial_tasas.json", to_pretty(*history), "");
}

FeedConfig default_feed_config() {
  return FeedConfig{{"dolar Venezuela"},
                    {CORRALIX_FEED_DEFAULT_ACCOUNT},
                    {CORRALIX_FEED_DEFAULT_INSTANCE},
                    30,
                    15};
}

Result<FeedConfig> load_feed_config(const HostPaths& paths) {
  return load_record<FeedConfig>(paths, "feed_config.json", kFeedConfig, default_feed_config());
}

Status save_feed_config(const HostPaths& paths, const FeedConfig& config) {
  return store_whole(paths, "feed_config.json", to_pretty(config), "Failed to write feed config: ");
}

Result<FeedCache> load_feed_cache(const HostPaths& paths) {
  return load_record<FeedCache>(paths, "feed_cache.json", kFeedCache, {});
}

}  // namespace corralix::data_files
