#include "app_updates/commands.hpp"

namespace corralix::app_updates {

namespace {
constexpr const char* kUnavailable = "\"Actualizaciones no disponibles en esta compilacion\"";
}

std::string get_runtime_info(shell::AppHandle&) {
  return R"({"version":"2.7.7","platform":"linux","supported":false,"configured":false})";
}

void start_check_for_app_update(shell::AppHandle&, std::shared_ptr<shell::Reply> reply) {
  reply->reject(kUnavailable);
}
void start_download_app_update(shell::AppHandle&, std::shared_ptr<shell::Reply> reply) {
  reply->reject(kUnavailable);
}
void start_install_app_update(shell::AppHandle&, std::shared_ptr<shell::Reply> reply) {
  reply->reject(kUnavailable);
}

}  // namespace corralix::app_updates
