/*
 * Shows the host's pages in GTK windows with WebKit views and carries traffic between them and the
 * BackendHost. run() stores the host, schedules its on_ready and enters the main loop;
 * create_window needs that stored host, so it belongs inside run(). Page files are served through
 * on_local_request, while commands arrive as script messages or as HTTP posts and both end in the
 * host's on_ipc. The signal handlers search windows_ to turn a GTK or WebKit object back into a
 * window label. Destroying the last window calls quit, which ends the loop.
 */
#include "shell/gtk/gtk_backend.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "shell/gtk/test_control.hpp"

namespace corralix::shell::gtk {

namespace {

const std::string kLocalPrefix = std::string(kLocalOrigin) + "/";

// A null address, as from a view that has loaded nothing yet, counts as not local.
bool is_local_uri(const char* uri) {
  return uri && std::string_view(uri).starts_with(kLocalPrefix);
}

// Plain pointers, so copying the struct takes no references. The window holds the view as its
// child; the content manager's creation reference is kept here and given up in on_destroy.
struct WindowParts {
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
};

class GtkBackend final : public Backend {
 public:
  GtkBackend() {
    // Unlike gtk_init, this returns FALSE instead of ending the process, so the failure can be
    // thrown to the caller.
    if (!gtk_init_check(nullptr, nullptr))
      throw std::runtime_error("cannot open the display (is DISPLAY set?)");
  }

  int run(BackendHost& host) override {
    host_ = &host;
    // Queued rather than called directly, so that on_ready runs inside the loop and a quit() from
    // it finds a loop to stop. G_SOURCE_REMOVE makes it run once.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer self) -> gboolean {
          auto* b = static_cast<GtkBackend*>(self);
          b->host_->on_ready();
#ifdef CORRALIX_TEST_SEAMS
          if (!b->quitting_)
            b->control_ = start_test_control(
                *b, *b->host_, [b](const std::string& w) { return b->view(w); },
                [b](const std::string& w) { return b->widget(w); });
#endif
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // A quit() made before run() has no loop to stop; it leaves quitting_ set, and the loop is
    // then not entered at all.
    if (!quitting_) gtk_main();
    host_ = nullptr;
    return exit_code_;
  }

  void create_window(const WindowConfig& config, const Icon& icon) override {
    // The context has to exist, with both schemes registered, before a view is built on it and
    // loads a local address.
    ensure_context();
    WindowParts parts;
    parts.label = config.label;
    parts.content = webkit_user_content_manager_new();
    // Injected at document start, so the IPC functions exist before the page's own scripts run,
    // and into the top frame only, so inner frames don't receive the script or its key.
    const std::string script = host_->page_script();
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(parts.content, user_script);
    webkit_user_script_unref(user_script);
    // A handler with a reply: each answer settles the page's own promise of the message, with
    // no script to compile per reply.
    g_signal_connect(parts.content, "script-message-with-reply-received::corralixIpc",
                     G_CALLBACK(&GtkBackend::on_message), this);
    // The signal is connected before the name is registered, so no message can arrive unheard. The
    // name must equal the detail after "::" in the signal.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(
            parts.content, "corralixIpc", nullptr))
      throw std::runtime_error("cannot register the IPC message handler");

    // Both properties can be set only at construction, hence g_object_new with the two objects
    // prepared beforehand.
    parts.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                              "user-content-manager", parts.content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(parts.view);
#if defined(CORRALIX_TEST_SEAMS) || !defined(NDEBUG)
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
    webkit_settings_set_enable_developer_extras(settings, FALSE);
#endif
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(parts.view, "decide-policy", G_CALLBACK(&GtkBackend::on_decide_policy), this);
    g_signal_connect(parts.view, "load-changed", G_CALLBACK(&GtkBackend::on_load_changed), this);

    parts.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(parts.window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(parts.window), config.width, config.height);
    // The size check keeps GdkPixbuf from reading past the pixels: a 32 by 32 icon needs exactly
    // 4096 bytes. The pixbuf doesn't copy them, so the icon's data must outlive the window that
    // shows it.
    if (icon.width > 0 &&
        icon.rgba.size() == static_cast<std::size_t>(icon.width * icon.height * 4)) {
      GdkPixbuf* pixbuf =
          gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                   icon.height, icon.width * 4, nullptr, nullptr);
      gtk_window_set_icon(GTK_WINDOW(parts.window), pixbuf);
      g_object_unref(pixbuf);
    }
    gtk_container_add(GTK_CONTAINER(parts.window), GTK_WIDGET(parts.view));
    g_signal_connect(parts.window, "delete-event", G_CALLBACK(&GtkBackend::on_delete), this);
    g_signal_connect(parts.window, "destroy", G_CALLBACK(&GtkBackend::on_destroy), this);
    // Stored before the load starts, because on_load_changed and the IPC handlers find the window
    // through this map.
    windows_[config.label] = parts;

    const std::string uri = kLocalPrefix + config.page;
    webkit_web_view_load_uri(parts.view, uri.c_str());
    gtk_widget_show_all(parts.window);
    gtk_window_present(GTK_WINDOW(parts.window));
  }

  // Fire and forget: an unknown window is ignored, and with no callback given neither the script's
  // result nor its errors come back.
  void eval(const std::string& window, const std::string& script) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    webkit_web_view_evaluate_javascript(it->second.view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  void post(std::function<void()> task) override {
    // On the loop's own thread the task runs at once, as GLib would run it, without boxing it
    // (every command answered there comes this way).
    if (g_main_context_is_owner(nullptr)) return task();
    // GLib passes only a pointer, so the task moves to the heap. The destroy callback frees it
    // after the run, and also if the source is dropped without running.
    auto* boxed = new std::function<void()>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // Only the first call stops the loop; a later one just replaces the exit code that run()
  // returns.
  void quit(int code) override {
    exit_code_ = code;
    if (!quitting_ && gtk_main_level() > 0) gtk_main_quit();
    quitting_ = true;
  }

  void destroy_window(const std::string& window) override {
    auto it = windows_.find(window);
    // Destroying skips "delete-event", so the host isn't asked whether the window may close.
    // on_destroy erases the map entry during this call, so the iterator must not be used
    // afterwards.
    if (it != windows_.end()) gtk_widget_destroy(it->second.window);
  }

  std::vector<std::string> windows() const override {
    std::vector<std::string> labels;
    for (const auto& [label, parts] : windows_) labels.push_back(label);
    return labels;
  }

  // Returns the chosen path, or nullopt when the user cancels. An unknown window label still gets
  // a dialog, only without a parent.
  std::optional<std::string> file_dialog(const std::string& window,
                                         const DialogOptions& options) override {
    GtkWindow* parent = nullptr;
    if (auto it = windows_.find(window); it != windows_.end())
      parent = GTK_WINDOW(it->second.window);
    // Saving takes precedence when both save and directory are set.
    GtkFileChooserAction action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* title = options.title.empty() ? nullptr : options.title.c_str();
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title, parent, action, options.save ? "_Guardar" : "_Abrir", "_Cancelar");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (options.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // "/tmp/plan.dxf" opens the dialog in /tmp and, when saving, proposes "plan.dxf". A bare
    // "plan.dxf" sets no folder and only supplies the name for saving.
    if (!options.default_path.empty()) {
      std::filesystem::path p(options.default_path);
      if (p.has_parent_path() && p.is_absolute())
        gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
      if (options.save) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
    }
    for (const auto& f : options.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const auto& ext : f.extensions) {
        std::string pattern = "*." + ext;
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        // Patterns are case-sensitive, so "dxf" adds both "*.dxf" and "*.DXF". An extension of
        // digits only is unchanged by the conversion and is added once.
        std::string upper = pattern;
        for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
        if (upper != pattern) gtk_file_filter_add_pattern(filter, upper.c_str());
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
    std::optional<std::string> result;
    // This blocks the caller but runs a nested main loop, so other events, page messages included,
    // are still handled while the dialog is open.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      // The name is null when the choice has no local path, and the result then stays empty. GTK
      // hands over the string, so it is freed here.
      if (char* name = gtk_file_chooser_get_filename(chooser)) {
        result = name;
        g_free(name);
      }
    }
    g_object_unref(dialog);
    return result;
  }

  // The result is inverted from the usual: nullopt means the launch succeeded, a string is the
  // error text.
  std::optional<std::string> open_with_system(const std::string& url) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return std::nullopt;
    std::string text = error ? error->message : "cannot open " + url;
    if (error) g_error_free(error);
    return text;
  }

  // Besides answering, this remembers the data folder for ensure_context. To affect where web data
  // is stored, it must be called before the first window is created.
  Folders folders(const std::string& identifier) override {
    Folders f;
    // GLib gives null when the user has no download folder configured, hence the fallback under
    // the home directory.
    const char* download = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    f.download = download ? download : std::string(g_get_home_dir()) + "/Downloads";
    f.app_local_data = std::string(g_get_user_data_dir()) + "/" + identifier;
    f.cache = g_get_user_cache_dir();
    app_local_data_ = f.app_local_data;
    return f;
  }

  // Used by the test control seam.
  WebKitWebView* view(const std::string& window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.view;
  }
  GtkWidget* widget(const std::string& window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.window;
  }

 private:
  // Builds the one context that all windows share; later calls return at once. Its folders are
  // fixed by the first call.
  void ensure_context() {
    if (context_) return;
    // Called for its side effect of filling app_local_data_, so that the path below is never just
    // "/webview".
    if (app_local_data_.empty()) folders("corralix");
    const std::string data = app_local_data_ + "/webview";
    const std::string cache = std::string(g_get_user_cache_dir()) + "/corralix-webview";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    context_ = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, nullptr));
    // The context holds its own reference to the manager, so the one from creation is given up.
    g_object_unref(manager);
    webkit_web_context_register_uri_scheme(context_, kLocalScheme, &GtkBackend::on_local_request,
                                           this, nullptr);
    webkit_web_context_register_uri_scheme(context_, kIpcScheme, &GtkBackend::on_ipc_request, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Page and IPC use different schemes and thus different origins. CORS has to be enabled for
    // the page's fetch to reach the IPC scheme, and marking them secure keeps such requests from
    // being treated as insecure content.
    for (const char* scheme : {kLocalScheme, kIpcScheme}) {
      webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
  }

  // The pointer leads into windows_ and is valid only until that entry is erased; null means the
  // view belongs to no known window.
  const WindowParts* by_view(WebKitWebView* view) const {
    for (const auto& [label, parts] : windows_)
      if (parts.view == view) return &parts;
    return nullptr;
  }

  // Answers a scheme request from memory. g_bytes_new copies the body, so the local string may end
  // with this call although WebKit reads the stream later.
  static void finish(WebKitURISchemeRequest* request, int status, const std::string& type,
                     std::string body,
                     const std::vector<std::pair<std::string, std::string>>& headers) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers)
      soup_message_headers_append(h, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, h);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    // WebKit keeps what it still needs, so the three creation references are released here; the
    // headers are not, as they were handed over.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static void on_local_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetResponse r = b->host_->serve_asset(path ? path : "/");
    finish(request, r.status, r.content_type, std::move(r.body), r.headers);
  }

  // The IPC over HTTP. A preflight OPTIONS gets 204 and anything else but POST gets 405; each
  // reply carries the CORS headers, without which the page couldn't read the status.
  static void on_ipc_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    const std::vector<std::pair<std::string, std::string>> cors = {
        {"Access-Control-Allow-Origin", kLocalOrigin},
        {"Access-Control-Allow-Methods", "POST"},
        {"Access-Control-Allow-Headers", "Content-Type"}};
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::strcmp(method, "OPTIONS") == 0)
      return finish(request, 204, "text/plain", {}, cors);
    if (!method || std::strcmp(method, "POST") != 0)
      return finish(request, 405, "text/plain", "method not allowed", cors);
    std::string body;
    if (GInputStream* in = webkit_uri_scheme_request_get_http_body(request)) {
      char buffer[16384];
      gssize n;
      while ((n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr)) > 0)
        body.append(buffer, static_cast<std::size_t>(n));
      g_object_unref(in);
    }
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const WindowParts* parts = b->by_view(view);
    if (!parts) return finish(request, 403, "text/plain", "unknown window", cors);
    // The empty last argument means there is no channel to answer on, so 200 says only that the
    // message was accepted, not how the command ended. Whether the sender is local is judged by
    // the view's address at this moment.
    if (auto refused =
            b->host_->on_ipc(parts->label, is_local_uri(webkit_web_view_get_uri(view)), body, {}))
      return finish(request, 400, "text/plain", *refused, cors);
    finish(request, 200, "text/plain", "accepted", cors);
  }

  // Holds the page's pending reply until the command answers; one that is never answered is
  // still released.
  struct PendingReply {
    explicit PendingReply(WebKitScriptMessageReply* r)
        : reply(webkit_script_message_reply_ref(r)) {}
    // A copy would release the same reference twice, so the object is shared through a shared_ptr
    // instead.
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    WebKitScriptMessageReply* reply;
    ~PendingReply() { webkit_script_message_reply_unref(reply); }
  };

  // Finds the window by its content manager, as the signal doesn't name the view. TRUE tells
  // WebKit that the reply is taken care of, even if the answer comes later; FALSE means no window
  // matched.
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    for (const auto& [label, parts] : b->windows_) {
      if (parts.content != content) continue;
      auto pending = std::make_shared<PendingReply>(reply);
      // Every answer goes back through the reply's error path, which carries a plain string;
      // the value path first builds a script value here and serialises it, which costs a
      // round trip about a tenth more. The page's script reads the mark, "1" or "0" (success
      // or error) and the JSON text after it.
      ChannelAnswer answer = [pending](bool ok, const std::string& json) {
        // Success with the text [1] is sent as the mark followed by "1[1]", an error as the mark
        // followed by "0" and its JSON. With empty JSON the mark goes alone.
        std::string text = kAnswerMark;
        if (!json.empty()) text.append(ok ? "1" : "0").append(json);
        webkit_script_message_reply_return_error_message(pending->reply, text.c_str());
      };
      if (!jsc_value_is_string(value)) {
        answer(false, "\"invalid IPC message: expected a text\"");
        return TRUE;
      }
      char* text = jsc_value_to_string(value);
      // The function returns right after this call instead of continuing the loop, so a command
      // that closes its window can't upset the iteration.
      b->host_->on_ipc(label, is_local_uri(webkit_web_view_get_uri(parts.view)), text ? text : "",
                       std::move(answer));
      g_free(text);
      return TRUE;
    }
    return FALSE;
  }

  // FALSE leaves the decision to WebKit's default, TRUE says it was made here.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    // Must come before the cast below, which fits only the navigation and new-window types.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    // The window never leaves the local origin, and opens no second window; a link the user
    // followed to the outside goes to the system's handler instead.
    // Frames the page fills itself (report rendering writes into a blank frame) stay allowed.
    const bool in_page =
        uri && (std::strcmp(uri, "about:blank") == 0 || std::strcmp(uri, "about:srcdoc") == 0);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && (is_local_uri(uri) || in_page))
      return FALSE;
    // A navigation that the page's script starts without the user is dropped silently; only a user
    // gesture or a clicked link reaches the host.
    if (uri && (webkit_navigation_action_is_user_gesture(action) ||
                webkit_navigation_action_get_navigation_type(action) ==
                    WEBKIT_NAVIGATION_TYPE_LINK_CLICKED))
      b->host_->on_external_link(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    // Committed is the point where the new document replaces the old one, so the host hears once
    // per load, reloads included.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    if (const WindowParts* parts = b->by_view(view)) b->host_->on_page_load(parts->label);
  }

  // GTK's meaning is the reverse of the host's: TRUE stops the close. When the host agrees, FALSE
  // lets GTK destroy the window, which leads to on_destroy.
  static gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    for (const auto& [label, parts] : b->windows_)
      if (parts.window == widget) return b->host_->on_close_requested(label) ? FALSE : TRUE;
    return FALSE;
  }

  // Runs for both ways of closing, the user's and destroy_window, so the entry is dropped in one
  // place.
  static void on_destroy(GtkWidget* widget, gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    for (auto it = b->windows_.begin(); it != b->windows_.end(); ++it) {
      if (it->second.window != widget) continue;
      g_object_unref(it->second.content);
      b->windows_.erase(it);
      // The erased iterator can't be advanced, so the loop has to end here.
      break;
    }
    // Closing the last window ends the event loop and the process.
    if (b->windows_.empty()) b->quit(0);
  }

  // Set only while run() is active; the handlers use it without a check.
  BackendHost* host_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, WindowParts> windows_;
  std::string app_local_data_;
  int exit_code_ = 0;
  bool quitting_ = false;
#ifdef CORRALIX_TEST_SEAMS
  std::unique_ptr<TestControl> control_;
#endif
};

}  // namespace

// Throws if no display can be opened, since the constructor initialises GTK.
std::unique_ptr<Backend> make_backend() { return std::make_unique<GtkBackend>(); }

}  // namespace corralix::shell::gtk
