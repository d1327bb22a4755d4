#pragma once
// Settings records: module settings, the news feed and the spreadsheet export.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/records/record_json.hpp"

namespace corralix::records {

/// The host-side module settings.
struct ModuleConfig {
  bool first_run_complete{};
  std::vector<std::string> enabled_modules{};
  std::string app_version{};

  friend bool operator==(const ModuleConfig&, const ModuleConfig&) = default;
};
template <>
struct RecordTraits<ModuleConfig> {
  static constexpr std::string_view name = "ModuleConfig";
  static constexpr auto fields =
      std::make_tuple(field("first_run_complete", &ModuleConfig::first_run_complete),
                      field("enabled_modules", &ModuleConfig::enabled_modules),
                      field("app_version", &ModuleConfig::app_version));
};

/// The news-feed settings.
struct FeedConfig {
  std::vector<std::string> keywords{};
  std::vector<std::string> accounts{};
  std::vector<std::string> nitter_instances{};
  std::int32_t refresh_minutes{};
  std::int32_t max_items{};

  friend bool operator==(const FeedConfig&, const FeedConfig&) = default;
};
template <>
struct RecordTraits<FeedConfig> {
  static constexpr std::string_view name = "FeedConfig";
  static constexpr auto fields = std::make_tuple(
      field("keywords", &FeedConfig::keywords), field("accounts", &FeedConfig::accounts),
      field("nitter_instances", &FeedConfig::nitter_instances),
      field("refresh_minutes", &FeedConfig::refresh_minutes),
      field("max_items", &FeedConfig::max_items));
};

/// One news-feed item.
struct FeedItem {
  std::string id{};
  std::string author{};
  std::string content{};
  std::string timestamp{};
  std::string source{};

  friend bool operator==(const FeedItem&, const FeedItem&) = default;
};
template <>
struct RecordTraits<FeedItem> {
  static constexpr std::string_view name = "FeedItem";
  static constexpr auto fields =
      std::make_tuple(field("id", &FeedItem::id), field("author", &FeedItem::author),
                      field("content", &FeedItem::content),
                      field("timestamp", &FeedItem::timestamp), field("source", &FeedItem::source));
};

/// The stored news feed.
struct FeedCache {
  std::vector<FeedItem> items{};
  std::string last_fetch{};

  friend bool operator==(const FeedCache&, const FeedCache&) = default;
};
template <>
struct RecordTraits<FeedCache> {
  static constexpr std::string_view name = "FeedCache";
  static constexpr auto fields = std::make_tuple(field("items", &FeedCache::items),
                                                 field("last_fetch", &FeedCache::last_fetch));
};

/// The spreadsheet-export settings the page sends; never written by the host.
struct GoogleSheetsSyncConfig {
  bool enabled{};
  std::string spreadsheetId{};
  std::string sheetFinanzas{};
  std::string sheetPersonal{};
  std::string sheetSanitario{};
  std::string sheetInventario{};
  std::string sheetNacimientos{};
  std::string sheetNomina{};
  std::string sheetPrestamos{};

  friend bool operator==(const GoogleSheetsSyncConfig&, const GoogleSheetsSyncConfig&) = default;
};
template <>
struct RecordTraits<GoogleSheetsSyncConfig> {
  static constexpr std::string_view name = "GoogleSheetsSyncConfig";
  static constexpr auto fields =
      std::make_tuple(field("enabled", &GoogleSheetsSyncConfig::enabled),
                      field("spreadsheetId", &GoogleSheetsSyncConfig::spreadsheetId),
                      field("sheetFinanzas", &GoogleSheetsSyncConfig::sheetFinanzas),
                      field("sheetPersonal", &GoogleSheetsSyncConfig::sheetPersonal),
                      field("sheetSanitario", &GoogleSheetsSyncConfig::sheetSanitario),
                      field("sheetInventario", &GoogleSheetsSyncConfig::sheetInventario),
                      field("sheetNacimientos", &GoogleSheetsSyncConfig::sheetNacimientos),
                      field("sheetNomina", &GoogleSheetsSyncConfig::sheetNomina),
                      field("sheetPrestamos", &GoogleSheetsSyncConfig::sheetPrestamos));
};

}  // namespace corralix::records
