#pragma once
// A small HTTP server on 127.0.0.1 for tests: canned replies by host and path, with delays.

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace corralix::network::testing {

struct CannedReply {
  int status = 200;
  std::string body;
  int delay_ms = 0;
};

class FakeHttpServer {
 public:
  FakeHttpServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      CannedReply reply;
      {
        std::lock_guard lock(mutex_);
        std::string host = req.get_header_value("Host");
        host = host.substr(0, host.find(':'));
        auto it = replies_.find(host + req.path);
        if (it == replies_.end()) it = replies_.find(req.path);
        if (it == replies_.end()) {
          res.status = 404;
          return;
        }
        reply = it->second;
      }
      if (reply.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeHttpServer() {
    server_.stop();
    thread_.join();
  }

  /// `key` is a path ("/v1/dolares/oficial") or a host and path ("first.test/acct").
  void set(const std::string& key, CannedReply reply) {
    std::lock_guard lock(mutex_);
    replies_[key] = std::move(reply);
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, CannedReply> replies_;
  int port_ = 0;
};

/// A base address where nothing listens.
inline std::string dead_base() {
  httplib::Server probe;
  int port = probe.bind_to_any_port("127.0.0.1");
  return "http://127.0.0.1:" + std::to_string(port);  // closed again when `probe` goes
}

}  // namespace corralix::network::testing
