/*
 * Runs an HTTP server on its own thread and turns requests into work on the GTK main thread.
 * Handlers that touch a window post a closure through on_main and block until the closure, or the
 * WebKit callback it starts, puts a JSON answer in a shared promise. These routes therefore answer
 * only while the main loop is running. /dialog and /emit do their work directly on the server's
 * side. Failures travel as "ok": false in the JSON body, not as an HTTP status.
 */
#include "shell/gtk/test_control.hpp"
#ifdef CORRALIX_TEST_SEAMS

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "shell/command.hpp"
#include "shell/test_seams.hpp"

namespace corralix::shell::gtk {

namespace {

using nlohmann::json;

class Control final : public TestControl {
 public:
  Control(Backend& backend, BackendHost& host,
          std::function<WebKitWebView*(const std::string&)> view,
          std::function<GtkWidget*(const std::string&)> window, const std::string& port_file)
      : backend_(backend), host_(host), view_(std::move(view)), window_(std::move(window)) {
    // Routes are in place before the thread starts, so no request can arrive ahead of its handler.
    routes();
    // Binding comes before both the thread and the port file: whoever reads the file can connect
    // at once, as the socket already queues connections.
    int port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The temporary stream is closed at the end of this statement, so the port is on disk when the
    // constructor returns.
    std::ofstream(port_file) << port << "\n";
  }
  ~Control() override {
    // The join also waits for handlers still running. One blocked in on_main gives up after its 30
    // seconds at the latest, which bounds the wait here.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Runs on the main thread and waits for the answer.
  template <class F>
  json on_main(F&& f) {
    // Shared because the answer may come after the wait below has given up; a late set_value then
    // still has a live promise to write to.
    auto promise = std::make_shared<std::promise<json>>();
    auto future = promise->get_future();
    // f has to set the promise exactly once on every path: a second set_value throws, and a
    // missing one costs the caller the full timeout.
    backend_.post([promise, f = std::forward<F>(f)]() mutable { f(promise); });
    // Blocks the calling thread, so this must not be called from the main thread, which has to run
    // the posted closure.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      return json{{"ok", false}, {"error", "timed out"}};
    return future.get();
  }

  void routes() {
    // The body of an async function run in the page; answers {ok, value} or {ok:false, error}.
    server_.Post("/eval", [this](const httplib::Request& req, httplib::Response& res) {
      // The body is copied into the closure, since after a timeout the request may be gone before
      // the closure runs.
      json out = on_main([this, body = req.body](auto promise) {
        WebKitWebView* view = view_("main");
        if (!view) return promise->set_value(json{{"ok", false}, {"error", "no window"}});
        // The C callback gets a single pointer, so a heap copy of the shared_ptr carries the
        // promise across; the callback deletes it on both outcomes.
        auto* p = new std::shared_ptr<std::promise<json>>(promise);
        // The text is a function body, so a value needs a return: "return 1 + 1" answers 2, while
        // "1 + 1" answers null. A returned promise is awaited first.
        webkit_web_view_call_async_javascript_function(
            view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
              auto* p = static_cast<std::shared_ptr<std::promise<json>>*>(data);
              GError* error = nullptr;
              JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                  WEBKIT_WEB_VIEW(source), result, &error);
              if (!value) {
                (*p)->set_value(json{{"ok", false}, {"error", error ? error->message : "failed"}});
                if (error) g_error_free(error);
              } else {
                // Stays null for undefined, which has no JSON form, and for a value that yields no
                // JSON text.
                json v = nullptr;
                if (!jsc_value_is_undefined(value)) {
                  char* text = jsc_value_to_json(value, 0);
                  // Parsing is told not to throw, as an exception must not unwind through the C
                  // frames that called this callback.
                  if (text) v = json::parse(text, nullptr, false);
                  g_free(text);
                }
                (*p)->set_value(json{{"ok", true}, {"value", v}});
                g_object_unref(value);
              }
              delete p;
            },
            p);
      });
      res.set_content(out.dump(), "application/json");
    });
    server_.Get("/window", [this](const httplib::Request&, httplib::Response& res) {
      json out = on_main([this](auto promise) {
        GtkWidget* w = window_("main");
        if (!w) return promise->set_value(json{{"ok", false}});
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(w), &width, &height);
        WebKitWebView* view = view_("main");
        promise->set_value(
            json{{"ok", true},
                 {"title", gtk_window_get_title(GTK_WINDOW(w))},
                 {"width", width},
                 {"height", height},
                 {"uri", webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : ""}});
      });
      res.set_content(out.dump(), "application/json");
    });
    // Writes a PNG of the web view's visible area to the path in the body.
    server_.Post("/snapshot", [this](const httplib::Request& req, httplib::Response& res) {
      json out = on_main([this, path = req.body](auto promise) {
        WebKitWebView* view = view_("main");
        if (!view) return promise->set_value(json{{"ok", false}, {"error", "no window"}});
        // Holds what the completion callback needs; the callback owns it and deletes it after
        // answering.
        struct Job {
          std::shared_ptr<std::promise<json>> promise;
          std::string path;
        };
        webkit_web_view_get_snapshot(
            view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
              auto* job = static_cast<Job*>(data);
              GError* error = nullptr;
              cairo_surface_t* surface =
                  webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
              if (!surface) {
                job->promise->set_value(
                    json{{"ok", false}, {"error", error ? error->message : ""}});
                if (error) g_error_free(error);
              } else {
                // Written before the promise is set, so the file is complete when the client reads
                // "ok": true.
                bool ok =
                    cairo_surface_write_to_png(surface, job->path.c_str()) == CAIRO_STATUS_SUCCESS;
                job->promise->set_value(json{{"ok", ok}});
                cairo_surface_destroy(surface);
              }
              delete job;
            },
            new Job{promise, path});
      });
      res.set_content(out.dump(), "application/json");
    });
    // The next dialog answers with the path in the body; an empty body cancels it.
    server_.Post("/dialog", [](const httplib::Request& req, httplib::Response& res) {
      test_seams::push_dialog_answer(req.body.empty() ? std::nullopt
                                                      : std::optional<std::string>(req.body));
      res.set_content(R"({"ok":true})", "application/json");
    });
    // Sends an event from the host: ?event=NAME, the JSON payload in the body.
    server_.Post("/emit", [this](const httplib::Request& req, httplib::Response& res) {
      // An event goes out only when the host is also an AppHandle; the answer is the same either
      // way. An empty body becomes the JSON text null.
      if (auto* app = dynamic_cast<AppHandle*>(&host_))
        app->emit(req.get_param_value("event"), req.body.empty() ? "null" : req.body);
      res.set_content(R"({"ok":true})", "application/json");
    });
    // Asks to close the window as the user's close button does.
    server_.Post("/close", [this](const httplib::Request&, httplib::Response& res) {
      json out = on_main([this](auto promise) {
        GtkWidget* w = window_("main");
        // This only requests the close, which can still be declined; "ok" tells that a window was
        // there, not that it has gone.
        if (w) gtk_window_close(GTK_WINDOW(w));
        promise->set_value(json{{"ok", w != nullptr}});
      });
      res.set_content(out.dump(), "application/json");
    });
  }

  Backend& backend_;
  BackendHost& host_;
  // Both lookups are called only inside on_main closures, hence on the main thread, and may give
  // null when there is no such window.
  std::function<WebKitWebView*(const std::string&)> view_;
  std::function<GtkWidget*(const std::string&)> window_;
  httplib::Server server_;
  // Must be joined before it is destroyed, or the process terminates; the destructor does so while
  // server_ is still alive.
  std::thread thread_;
};

}  // namespace

std::unique_ptr<TestControl> start_test_control(
    Backend& backend, BackendHost& host, std::function<WebKitWebView*(const std::string&)> view,
    std::function<GtkWidget*(const std::string&)> window) {
  const char* file = std::getenv("CORRALIX_TEST_CONTROL_FILE");
  // Unset and empty count alike, and callers must accept a null result as "no control server".
  if (!file || !*file) return nullptr;
  return std::make_unique<Control>(backend, host, std::move(view), std::move(window), file);
}

}  // namespace corralix::shell::gtk

#endif
