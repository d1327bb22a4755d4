#pragma once
// A PostgreSQL cluster kept in a folder of its own and run as a child process: created with
// initdb on first start, reachable through a private socket folder and a port on 127.0.0.1.
// As root, initdb and postgres run as the `postgres` user (they refuse to run as root).
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace corralix::cloud::db {

struct ClusterOptions {
  std::filesystem::path dir;      // holds data/ (the cluster), run/ (the socket) and the password
  int port = 0;                   // 0: a free port
  std::filesystem::path bin_dir;  // empty: the newest /usr/lib/postgresql/*/bin
  bool durable = true;            // false: never flush to disk (a cluster thrown away at exit)
};

class PgCluster {
 public:
  // Creates the cluster if needed, starts the server and waits until it accepts connections.
  // Throws std::runtime_error with a clear message when any step fails.
  static std::unique_ptr<PgCluster> start(const ClusterOptions& options);
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // libpq connection string for the superuser over the private socket.
  std::string conninfo(const std::string& dbname = "postgres") const;
  int port() const { return port_; }
  const std::filesystem::path& socket_dir() const { return socket_dir_; }
  pid_t pid() const { return pid_; }
  // Fast shutdown; waits for the server to exit. Safe to call twice.
  void stop();
  // Starts the server again if it exited on its own (crash, killed), also after a failed
  // attempt. Returns true when it did; throws when the server does not come up. Call from one
  // thread only.
  bool restart_if_exited();

 private:
  PgCluster() = default;
  void launch();
  std::filesystem::path dir_;
  std::filesystem::path bin_;
  bool chosen_port_ = false;
  bool durable_ = true;
  bool own_socket_dir_ = false;
  bool stopped_ = false;  // by stop(), not by a crash
  std::filesystem::path socket_dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int free_port();

}  // namespace corralix::cloud::db
