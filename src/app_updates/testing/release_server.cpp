/*
 * Runs an HTTP server on a background thread and answers each GET from a table of paths that tests
 * can change while it runs. The constructor returns only once the server is running, so requests
 * can follow at once. The serve functions register handlers that differ in how they announce and
 * deliver the body. Stopping ends the listener and joins its thread.
 */
#include "app_updates/testing/release_server.hpp"

#include <algorithm>
#include <memory>

namespace corralix::app_updates::testing {

ReleaseServer::ReleaseServer() {
  server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      // The handler is copied under the lock and called after its release. It may therefore call
      // `on` itself, and replacing a route does not destroy a handler in use.
      std::lock_guard lock(mutex_);
      auto it = routes_.find(req.path);
      if (it != routes_.end()) handler = it->second;
    }
    if (handler) {
      handler(req, res);
    } else {
      res.status = 404;
    }
  });
  // Binding happens before the thread starts, so `port_` is already set when url() is called.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::yield();
}

ReleaseServer::~ReleaseServer() { stop(); }

void ReleaseServer::stop() {
  server_.stop();
  // After an explicit stop the destructor calls this again; the thread is then no longer joinable
  // and the join is skipped.
  if (thread_.joinable()) thread_.join();
}

void ReleaseServer::on(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

std::string ReleaseServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ReleaseServer::serve(const std::string& path, std::string body, std::size_t chunk) {
  // The content provider runs after the handler has returned, and a path may be requested
  // repeatedly, so the body is held by shared ownership.
  auto shared = std::make_shared<std::string>(std::move(body));
  on(path, [shared, chunk](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, chunk](size_t offset, size_t, httplib::DataSink& sink) {
                               // The provider is called again with a growing offset: 10000 bytes
                               // in chunks of 4096 go out as 4096, 4096 and 1808.
                               size_t n = std::min(chunk, shared->size() - offset);
                               return sink.write(shared->data() + offset, n);
                             });
  });
}

void ReleaseServer::serve_chunked(const std::string& path, std::string body, std::size_t chunk) {
  auto shared = std::make_shared<std::string>(std::move(body));
  on(path, [shared, chunk](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [shared, chunk](size_t offset, httplib::DataSink& sink) {
                                       // No length was announced, so done() has to mark the end.
                                       // An empty body ends on the first call.
                                       if (offset >= shared->size()) {
                                         sink.done();
                                         return true;
                                       }
                                       size_t n = std::min(chunk, shared->size() - offset);
                                       return sink.write(shared->data() + offset, n);
                                     });
  });
}

void ReleaseServer::serve_truncated(const std::string& path, std::string body,
                                    std::size_t announced) {
  auto shared = std::make_shared<std::string>(std::move(body));
  on(path, [shared, announced](const httplib::Request&, httplib::Response& res) {
    // `announced` must exceed the body's size for the answer to be cut short. With 100 announced
    // and 40 bytes of body, the first call sends 40 and the second returns false, which drops the
    // connection.
    res.set_content_provider(announced, "application/octet-stream",
                             [shared](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset >= shared->size()) return false;  // hang up early
                               return sink.write(shared->data() + offset, shared->size() - offset);
                             });
  });
}

}  // namespace corralix::app_updates::testing
