#pragma once
// A small release server on 127.0.0.1 (free port) for the update tests: serves a manifest and
// packages in the ways a real or a broken server would.

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace corralix::app_updates::testing {

class ReleaseServer {
 public:
  ReleaseServer();
  ~ReleaseServer();
  ReleaseServer(const ReleaseServer&) = delete;
  ReleaseServer& operator=(const ReleaseServer&) = delete;

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  /// Answers GET `path` with `handler`, in place of what answered it before.
  void on(const std::string& path, Handler handler);
  std::string url(const std::string& path) const;

  /// Serves `body` at `path` with a Content-Length, in chunks of `chunk` bytes.
  void serve(const std::string& path, std::string body, std::size_t chunk = 4096);
  /// Serves `body` chunked, without a Content-Length.
  void serve_chunked(const std::string& path, std::string body, std::size_t chunk = 4096);
  /// Announces `announced` bytes, sends `body` and closes the connection.
  void serve_truncated(const std::string& path, std::string body, std::size_t announced);

  /// Stops answering; the port stays closed.
  void stop();

 private:
  std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace corralix::app_updates::testing
