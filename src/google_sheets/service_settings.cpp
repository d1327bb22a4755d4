#include "google_sheets/service_settings.hpp"

#include <cstdlib>

#include "google_sheets/build_settings.hpp"

namespace corralix::google_sheets {

#ifdef CORRALIX_TEST_SEAMS
namespace {
std::optional<ServiceSettings>& test_override() {
  static std::optional<ServiceSettings> settings;
  return settings;
}
}  // namespace

void override_service_settings_for_tests(std::optional<ServiceSettings> settings) {
  test_override() = std::move(settings);
}
#endif

std::vector<std::string> split_setting_list(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    const auto first = item.find_first_not_of(" \t");
    if (first != std::string::npos) {
      item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
      out.push_back(item);
    }
    start = end + 1;
  }
  return out;
}

ServiceSettings service_settings() {
#ifdef CORRALIX_TEST_SEAMS
  if (test_override()) return *test_override();
  // Window tests point a whole test build at local fakes: "<token url>|<sheets base>|<CA file>".
  if (const char* fakes = std::getenv("CORRALIX_TEST_SHEETS_SERVICES")) {
    const std::string text = fakes;
    const auto first = text.find('|');
    const auto second = first == std::string::npos ? first : text.find('|', first + 1);
    if (second != std::string::npos) {
      ServiceSettings settings;
      settings.token_allow_list = {text.substr(0, first)};
      settings.sheets_api_base = text.substr(first + 1, second - first - 1);
      settings.ca_file = text.substr(second + 1);
      return settings;
    }
  }
#endif
  ServiceSettings settings;
  settings.token_allow_list = split_setting_list(build::token_allow_list);
  settings.sheets_api_base = build::sheets_api_base;
  while (!settings.sheets_api_base.empty() && settings.sheets_api_base.back() == '/')
    settings.sheets_api_base.pop_back();
  return settings;
}

}  // namespace corralix::google_sheets
