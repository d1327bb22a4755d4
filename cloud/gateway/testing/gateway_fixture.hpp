#pragma once
// For tests: a running gateway on a free port over a fresh test database, with its own data
// folder, stopped and removed at the end.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/instance.hpp"
#include "testing/raw_http.hpp"
#include "testing/temp_database.hpp"

namespace corralix::cloud::testing {

class RunningGateway {
 public:
  // `adjust` may change the settings before start (database URL and data folder are set).
  explicit RunningGateway(const std::function<void(Settings&)>& adjust = {},
                          functions::Registry extra_functions = {}, std::string database_url = {});
  ~RunningGateway();

  int port() const { return instance_->port(); }
  Gateway& gateway() { return instance_->gateway(); }
  const std::filesystem::path& data_dir() const { return dir_; }
  db::Connection connect_db() const { return db::connect(instance_->conninfo()); }

  // A request with the public key; `bearer` (when given) as the Authorization token.
  RawResponse call(const std::string& method, const std::string& target,
                   const nlohmann::json& body = nullptr, const std::string& bearer = {},
                   const std::string& extra_headers = {});
  // Signs up (no confirmation) and returns the session answer.
  nlohmann::json sign_up(const std::string& email, const std::string& password = "secret123");

 private:
  std::unique_ptr<TempDatabase> database_;
  std::filesystem::path dir_;
  std::unique_ptr<Instance> instance_;
  std::thread thread_;
};

}  // namespace corralix::cloud::testing
