#pragma once
// A running gateway: its database (own cluster or a given server), migrations applied, the
// HTTP server bound, and the watcher that reloads the schema cache on NOTIFY and restarts the
// own cluster should it die.
#include <atomic>
#include <memory>
#include <thread>

#include "app/router.hpp"
#include "db/pg_cluster.hpp"
#include "http/server.hpp"

namespace corralix::cloud {

class Instance {
 public:
  // Prepares everything and binds the port; throws std::runtime_error with a clear message.
  // `extra_functions` join the built-in edge functions (tests register their own).
  static std::unique_ptr<Instance> start(Settings settings,
                                         functions::Registry extra_functions = {});
  ~Instance();

  int port() const { return port_; }
  Gateway& gateway() { return gateway_; }
  // libpq connection string of the database in use.
  const std::string& conninfo() const { return conninfo_; }
  // Serves until stop().
  void run();
  void stop();

 private:
  Instance() = default;
  void watch();

  std::unique_ptr<db::PgCluster> cluster_;
  Gateway gateway_;
  std::string conninfo_;
  std::unique_ptr<http::Server> server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

}  // namespace corralix::cloud
