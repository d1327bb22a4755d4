#include "base/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace corralix::cloud {

void log_event(const std::string& level, const std::string& message, nlohmann::json fields) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(millis));
  // The caller's fields are taken as they are, winning over the three set here as before.
  nlohmann::json line = fields.is_object() ? std::move(fields) : nlohmann::json::object();
  line.emplace("ts", stamp);
  line.emplace("level", level);
  line.emplace("msg", message);
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  static std::mutex write_lock;
  std::lock_guard lock(write_lock);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace corralix::cloud
